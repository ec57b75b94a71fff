import { afterEach, describe, expect, it } from 'vitest';
import { FakeClock, settle } from '../../testing/fakeClock';
import { FakeTrackerData, silentLog } from '../../testing/fakeTrackerData';
import { TimeTracker } from './timeTracker';
import type { TimeEntry } from '../../kit/data/records';

let tracker: TimeTracker | undefined;
afterEach(() => tracker?.destroy());

function setup(idleThresholdSeconds = 120) {
  const clock = new FakeClock();
  const data = new FakeTrackerData();
  tracker = new TimeTracker({ idleThresholdSeconds }, { clock, data, log: silentLog });
  return { clock, data, tracker };
}

const isoAt = (ms: number) => new Date(ms).toISOString();
const heartbeats = (data: FakeTrackerData) => data.checkpoints.filter((c) => c.fields.is_active === true);

/** Keeps the user active: an input every second for `ms`. */
async function work(clock: FakeClock, t: TimeTracker, ms: number) {
  for (let left = ms; left > 0; left -= 1000) {
    t.registerActivity(clock.now());
    await clock.advance(Math.min(1000, left));
  }
}

describe('starting', () => {
  it('a start that meets an open entry closes it at its saved duration and retries with the same start time', async () => {
    const { clock, data, tracker } = setup();
    const stale: TimeEntry = {
      id: 'old', user_id: 'u', entry_type: 'work', start_time: '2026-03-04T07:00:00.000Z', productive_time: 500, idle_time: 0, break_time: 0,
      duration: 600, is_active: true, context_switches_count: 0, created_at: '', updated_at: '', synced: 0, sync_version: 1,
    };
    data.entries.set('old', stale);
    const entry = await tracker.startTracking('p1');
    expect(data.checkpoints[0]).toEqual({
      id: 'old',
      fields: { end_time: '2026-03-04T07:10:00.000Z', duration: 600, break_time: 0, is_active: false, productive_time: 500, idle_time: 100 },
      counts: undefined,
    });
    expect(entry).toMatchObject({ start_time: isoAt(clock.now()), is_active: true, project_id: 'p1', productive_time: 0 });
    expect(data.entries.get('old')!.is_active).toBe(false);
  });

  it('any other create failure is thrown with nothing tracked', async () => {
    const { data, tracker } = setup();
    data.createFailures.push(new Error('Validation error: bad project'));
    await expect(tracker.startTracking('p1')).rejects.toThrow('bad project');
    expect(tracker.isTracking()).toBe(false);
    expect(data.entries.size).toBe(0);
  });

  it('a start while tracking creates nothing and returns the running entry', async () => {
    const { data, tracker } = setup();
    const first = await tracker.startTracking('p1');
    expect(await tracker.startBreak('p2')).toBe(first);
    expect(data.entries.size).toBe(1);
  });
});

describe('heartbeats', () => {
  it('go out on the first tick and from the 1,100 ms timer, then once 25,002 ms have passed, as live heartbeats', async () => {
    const { clock, data, tracker } = setup();
    const start = clock.now();
    await tracker.startTracking('p1');
    await work(clock, tracker, 60_000);
    const times = heartbeats(data).map((c) => c.fields.duration);
    // The 1,100 ms timer writes again since the first tick's write has already settled.
    expect(times).toEqual([1, 1, 27, 53]);
    for (const hb of heartbeats(data)) {
      expect(hb.fields.end_time).toBeUndefined();
      expect(hb.fields.productive_time! + hb.fields.idle_time! + hb.fields.break_time!).toBe(hb.fields.duration);
    }
    expect(clock.now() - start).toBe(60_000);
  });

  it('a failed heartbeat loses no input counts and a stored one is never sent again', async () => {
    const { clock, data, tracker } = setup();
    await tracker.startTracking('p1');
    await clock.advance(2_000); // the two early heartbeats
    data.checkpointFailures.push(new Error('database is locked'));
    data.type(30);
    await work(clock, tracker, 26_000); // this heartbeat fails
    data.type(12);
    await work(clock, tracker, 26_000); // this one carries both intervals
    data.type(5);
    await work(clock, tracker, 26_000);
    const counts = heartbeats(data).map((c) => c.counts?.keystrokes);
    expect(counts).toEqual([0, 0, 30, 42, 5]);
    expect(data.storedKeystrokes).toBe(47);
    await tracker.stopTracking();
    expect(data.storedKeystrokes).toBe(47);
  });

  it('a heartbeat that never answers times out; later ones carry no counts until its fate is known', async () => {
    const { clock, data, tracker } = setup();
    await tracker.startTracking('p1');
    await clock.advance(2_000);
    data.checkpointFailures.push('hang');
    data.type(10);
    await work(clock, tracker, 26_000);
    data.type(4);
    await work(clock, tracker, 26_000);
    const sent = heartbeats(data).map((c) => c.counts?.keystrokes);
    expect(sent).toEqual([0, 0, 10, undefined]);
    expect(tracker.isTracking()).toBe(true);
  });
});

describe('stopping', () => {
  it('the shortfall of the parts goes to idle: 1,800 s with 1,500 productive and 200 idle', async () => {
    const { clock, data, tracker } = setup(60);
    await tracker.startTracking('p1');
    // Input for 1,442 s, then none: the seconds up to the 60 s threshold stay
    // productive (1,500 in all), then 200 s idle; 100 s more pass unticked.
    await work(clock, tracker, 1_442_000);
    await clock.advance(258_000);
    tracker.pauseTracking(); // the remaining 100 s are not credited by any tick
    clock.stall(100_000);
    const closed = await tracker.stopTracking();
    expect(closed).toMatchObject({ duration: 1800, productive_time: 1500, idle_time: 300, break_time: 0, is_active: false });
    expect(data.checkpoints.at(-1)!.fields).toMatchObject({ duration: 1800, productive_time: 1500, idle_time: 300, is_active: false });
    expect(tracker.getCurrentEntry()).toBeNull();
  });

  it('discarding 600 idle seconds of a 3,600 s entry with 900 idle shortens it from its end', async () => {
    const { clock, data, tracker } = setup(2);
    const start = clock.now();
    await tracker.startTracking('p1');
    await work(clock, tracker, 2_700_000);
    await clock.advance(900_000);
    expect(tracker.getIdleTime()).toBe(900);
    const closed = await tracker.stopTracking({ discardIdleSeconds: 600 });
    expect(closed).toMatchObject({ duration: 3000, productive_time: 2700, idle_time: 300, end_time: isoAt(start + 3_000_000) });
    expect(data.checkpoints.at(-1)!.fields).toMatchObject({ duration: 3000, idle_time: 300, end_time: isoAt(start + 3_000_000) });
    expect(tracker.getIdleTime()).toBe(300);
  });

  it('the same stop with finalizeAtMs set discards nothing', async () => {
    const { clock, tracker } = setup(2);
    await tracker.startTracking('p1');
    await work(clock, tracker, 2_700_000);
    await clock.advance(900_000);
    const closed = await tracker.stopTracking({ discardIdleSeconds: 600, finalizeAtMs: clock.now() });
    expect(closed).toMatchObject({ duration: 3600, idle_time: 900 });
  });

  it('a failed final save keeps tracking, and a later stop succeeds', async () => {
    const { clock, data, tracker } = setup();
    await tracker.startTracking('p1');
    await work(clock, tracker, 5_000);
    data.checkpointFailures.push(new Error('disk full'));
    await expect(tracker.stopTracking()).rejects.toThrow('disk full');
    expect(tracker.isTracking()).toBe(true);
    await work(clock, tracker, 30_000);
    expect(heartbeats(data).length).toBeGreaterThan(1);
    const closed = await tracker.stopTracking();
    expect(closed).toMatchObject({ duration: 35, is_active: false });
  });

  it('a stop after a suspend ends at the last tick before the gap; the power event stops as of now', async () => {
    const { clock, data, tracker } = setup();
    await tracker.startTracking('p1');
    await work(clock, tracker, 20_000);
    const beforeSleep = clock.now();
    clock.suspend(3_600_000);
    const closed = await tracker.stopTracking();
    expect(closed).toMatchObject({ end_time: isoAt(beforeSleep), duration: 20 });

    await tracker.startTracking('p1');
    await work(clock, tracker, 10_000);
    await tracker.stopForPowerEvent();
    expect(tracker.isTracking()).toBe(false);
    expect(data.checkpoints.at(-1)!.fields).toMatchObject({ end_time: isoAt(clock.now()), duration: 10 });
  });

  it('a power event and the gap detection never stop twice', async () => {
    const { clock, data, tracker } = setup();
    await tracker.startTracking('p1');
    await work(clock, tracker, 5_000);
    clock.suspend(60_000);
    const power = tracker.stopForPowerEvent();
    await clock.advance(1_000);
    await power;
    await settle();
    expect(data.checkpoints.filter((c) => c.fields.is_active === false)).toHaveLength(1);
  });

  it('with nothing in memory: closes the stored open entry, or answers null without writing', async () => {
    const { data, tracker } = setup();
    await expect(tracker.stopTracking()).resolves.toBeNull();
    expect(data.checkpoints).toEqual([]);
    data.entries.set('z', {
      id: 'z', user_id: 'u', entry_type: 'work', start_time: '2026-03-04T08:00:00.000Z', productive_time: 0, idle_time: 0, break_time: 0,
      duration: 0, is_active: true, context_switches_count: 0, created_at: '', updated_at: '', synced: 0, sync_version: 1,
    });
    const closed = await tracker.stopTracking();
    expect(closed).toMatchObject({ id: 'z', end_time: '2026-03-04T08:00:00.000Z', duration: 0, productive_time: 0, idle_time: 0, break_time: 0 });
  });

  it('a break entry is all break', async () => {
    const { clock, tracker } = setup();
    await tracker.startBreak('p1');
    await clock.advance(90_000);
    expect(await tracker.stopTracking()).toMatchObject({ entry_type: 'break', duration: 90, break_time: 90, productive_time: 0, idle_time: 0 });
  });
});
