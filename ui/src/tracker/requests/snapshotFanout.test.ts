import { describe, expect, it } from 'vitest';
import { FakeClock, settle } from '../../testing/fakeClock';
import { createSnapshotFanout, LIVE_SNAPSHOT_MS, trackingStateKey } from './snapshotFanout';

const state = (p: Partial<Parameters<typeof trackingStateKey>[0]> = {}) =>
  trackingStateKey({ isTracking: false, entryId: null, entryType: null, projectId: null, templateBreakActive: false, activityStatus: 'away', ...p });

function setup(listening = true) {
  const clock = new FakeClock();
  const sent: number[] = [];
  const looked: number[] = [];
  const followers = { listening };
  const fanout = createSnapshotFanout({
    clock,
    listeners: async () => {
      looked.push(clock.monotonic());
      return followers.listening ? ['dashboard'] : [];
    },
    send: (labels) => sent.push(labels.length === 1 ? clock.monotonic() : -1),
  });
  return { clock, sent, fanout, looked, followers };
}

describe('live snapshot fan-out', () => {
  it('sends at once and then every second', async () => {
    const { clock, sent, fanout } = setup();
    fanout.start();
    fanout.trackingState(state());
    await settle();
    await clock.advance(3 * LIVE_SNAPSHOT_MS);
    expect(sent).toEqual([0, 1000, 2000, 3000]);
  });

  const working = state({ isTracking: true, entryId: 'e1', entryType: 'work', projectId: 'p1', activityStatus: 'active' });
  it.each([
    ['a start', state(), working],
    ['a switch', working, state({ isTracking: true, entryId: 'e2', entryType: 'work', projectId: 'p2', activityStatus: 'active' })],
    ['a break', working, state({ isTracking: true, entryId: 'e1', entryType: 'work', projectId: 'p1', activityStatus: 'active', templateBreakActive: true })],
    ['going away', working, state({ isTracking: true, entryId: 'e1', entryType: 'work', projectId: 'p1', activityStatus: 'away' })],
    ['a stop', working, state()],
  ])('%s sends at once, between two seconds, and the second starts over', async (_name, from, to) => {
    const { clock, sent, fanout } = setup();
    fanout.start();
    fanout.trackingState(from);
    await settle();
    await clock.advance(1400);
    expect(sent).toEqual([0, 1000]);
    fanout.trackingState(to);
    await settle();
    expect(sent).toEqual([0, 1000, 1400]);
    await clock.advance(1000);
    expect(sent).toEqual([0, 1000, 1400, 2400]);
  });

  it('sends nothing for a state that did not change, nor while no window follows', async () => {
    const quiet = setup();
    quiet.fanout.start();
    quiet.fanout.trackingState(state());
    quiet.fanout.trackingState(state());
    await settle();
    expect(quiet.sent).toEqual([0]);
    const alone = setup(false);
    alone.fanout.start();
    alone.fanout.trackingState(state());
    alone.fanout.trackingState(state({ isTracking: true }));
    await alone.clock.advance(2000);
    expect(alone.sent).toEqual([]);
  });

  it('looks for followers only every 5 s while none is shown, and sends each second again once one is', async () => {
    const { clock, sent, fanout, looked, followers } = setup(false);
    fanout.start();
    await settle();
    await clock.advance(12_000);
    expect(looked).toEqual([0, 5000, 10000]);
    followers.listening = true;
    await clock.advance(3_000);
    expect(sent).toEqual([15000]);
    await clock.advance(2_000);
    expect(sent).toEqual([15000, 16000, 17000]);
    // A follower that reports in while none was shown gets its snapshot at once, then each second.
    followers.listening = false;
    await clock.advance(1_000);
    followers.listening = true;
    await clock.advance(500);
    fanout.sendNow();
    await settle();
    await clock.advance(1_000);
    expect(sent).toEqual([15000, 16000, 17000, 18500, 19500]);
  });

  it('sends now when a follower reports in, but not once stopped', async () => {
    const { clock, sent, fanout } = setup();
    fanout.start();
    await settle();
    await clock.advance(300);
    fanout.sendNow();
    await settle();
    expect(sent).toEqual([0, 300]);
    fanout.stop();
    fanout.sendNow();
    await settle();
    expect(sent).toEqual([0, 300]);
  });

  it('stops sending when stopped', async () => {
    const { clock, sent, fanout } = setup();
    fanout.start();
    await settle();
    fanout.stop();
    fanout.trackingState(state());
    fanout.trackingState(state({ isTracking: true }));
    await clock.advance(3000);
    expect(sent).toEqual([0]);
  });
});
