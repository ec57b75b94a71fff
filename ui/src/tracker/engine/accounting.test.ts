import { afterEach, describe, expect, it } from 'vitest';
import { FakeClock } from '../../testing/fakeClock';
import { FakeTrackerData, silentLog } from '../../testing/fakeTrackerData';
import { balanceEntryParts, toSafeNonNegativeInt, wholeSeconds } from './accounting';
import { TimeTracker } from './timeTracker';
import type { TrackerConfig } from './config';

let tracker: TimeTracker | undefined;
afterEach(() => tracker?.destroy());

async function tracking(config: Partial<TrackerConfig> = {}) {
  const clock = new FakeClock();
  const data = new FakeTrackerData();
  tracker = new TimeTracker({ idleThresholdSeconds: 120, ...config }, { clock, data, log: silentLog });
  const changes: string[] = [];
  tracker.onActivity((s) => changes.push(s));
  await tracker.startTracking('p1');
  return { clock, data, tracker, changes };
}

describe('pure rules', () => {
  it.each([
    [Number.NaN, 0],
    [Infinity, 0],
    [-3.5, 0],
    [7.9, 7],
    ['12', 12],
  ])('toSafeNonNegativeInt(%j) = %d', (v, n) => expect(toSafeNonNegativeInt(v)).toBe(n));

  it.each([
    [{ productive_time: 1500, idle_time: 200, break_time: 0 }, 1800, false, { productive_time: 1500, idle_time: 300, break_time: 0 }],
    [{ productive_time: 1000, idle_time: 900, break_time: 100 }, 1800, false, { productive_time: 1000, idle_time: 700, break_time: 100 }],
    [{ productive_time: 0, idle_time: 0, break_time: 0 }, 60, false, { productive_time: 0, idle_time: 60, break_time: 0 }],
    [{ productive_time: 10, idle_time: 0, break_time: 90 }, 60, false, { productive_time: 0, idle_time: 0, break_time: 60 }],
    [{ productive_time: 10, idle_time: 5, break_time: 0 }, 60, true, { productive_time: 0, idle_time: 0, break_time: 60 }],
    [{ productive_time: -5, idle_time: 0, break_time: 0 }, 0, false, { productive_time: 0, idle_time: 0, break_time: 0 }],
  ])('balance %j to %d (break entry %j)', (parts, d, isBreak, expected) => {
    const out = balanceEntryParts(parts, d, isBreak);
    expect(out).toEqual(expected);
    expect(out.productive_time + out.idle_time + out.break_time).toBe(d);
  });

  it('whole seconds carry the remainder', () => {
    expect(wholeSeconds(1400, 0)).toEqual({ seconds: 1, remainderMs: 400 });
    expect(wholeSeconds(1400, 800)).toEqual({ seconds: 2, remainderMs: 200 });
  });
});

describe('activity states', () => {
  it('with a 120 s threshold and no input: idle at the first tick at 120 s, away at 180 s, one call each', async () => {
    const { clock, tracker, changes } = await tracking();
    await clock.advance(119_000);
    expect(tracker.getActivityStatus()).toBe('active');
    expect(changes).toEqual([]);
    await clock.advance(1_000);
    expect(changes).toEqual(['idle']);
    await clock.advance(59_000);
    expect(changes).toEqual(['idle']);
    await clock.advance(1_000);
    expect(changes).toEqual(['idle', 'away']);
    await clock.advance(30_000);
    expect(changes).toEqual(['idle', 'away']);
    tracker.registerActivity();
    expect(changes).toEqual(['idle', 'away', 'active']);
    expect(tracker.getActivityStatus()).toBe('active');
  });

  it('seconds before the threshold stay productive, idle time starts at it', async () => {
    const { clock, tracker } = await tracking();
    await clock.advance(300_000);
    expect(tracker.getProductiveTime()).toBe(119);
    expect(tracker.getIdleTime()).toBe(181);
  });

  it('an input stamped before the stored last activity does not move the anchor back', async () => {
    const { clock, tracker } = await tracking();
    await clock.advance(60_000);
    tracker.registerActivity(clock.now());
    tracker.registerActivity(clock.now() - 50_000);
    expect(tracker.getIdleAnchorMs()).toBe(clock.now());
  });

  it('a microphone hold stamped in the future counts as now, and keeps the user active', async () => {
    const { clock, tracker, changes } = await tracking();
    await clock.advance(100_000);
    tracker.registerMicHold(clock.now() + 3_600_000);
    expect(tracker.getMicHeldAtMs()).toBe(clock.now());
    await clock.advance(100_000);
    expect(changes).toEqual([]);
    expect(tracker.getActivityStatus()).toBe('active');
  });

  it('pause forces idle until the next tick reads the anchor again', async () => {
    const { clock, tracker, changes } = await tracking();
    await clock.advance(5_000);
    tracker.pauseTracking();
    expect(changes).toEqual(['idle']);
    await clock.advance(1_000);
    expect(changes).toEqual(['idle', 'active']);
  });
});

describe('the accounting step', () => {
  it('ticks 1,400 ms apart credit 1 s, 1 s and then 2 s', async () => {
    const { clock, tracker } = await tracking({ activityCheckIntervalMs: 1400 });
    const credited: number[] = [];
    let last = 0;
    tracker.onTime((p) => {
      credited.push(p - last);
      last = p;
    });
    await clock.advance(4200);
    expect(credited).toEqual([1, 1, 2]);
  });

  it('a tick 16 s after the previous one across a suspend credits nothing and closes the entry at the earlier tick', async () => {
    const { clock, tracker, data } = await tracking();
    let stoppedAt: string | undefined;
    tracker.onSuspendStop((endIso) => (stoppedAt = endIso));
    await clock.advance(10_000);
    const before = clock.now();
    clock.suspend(16_000);
    await clock.advance(1_000);
    expect(tracker.isTracking()).toBe(false);
    expect(stoppedAt).toBe(new Date(before).toISOString());
    const final = data.checkpoints.at(-1)!.fields;
    expect(final).toMatchObject({ is_active: false, end_time: new Date(before).toISOString(), duration: 10, productive_time: 10, idle_time: 0 });
  });

  it('a tick 15 s after the previous one credits 15 s', async () => {
    const { clock, tracker } = await tracking();
    await clock.advance(1_000);
    clock.suspend(14_000);
    await clock.advance(1_000);
    expect(tracker.isTracking()).toBe(true);
    expect(tracker.getProductiveTime()).toBe(16);
  });

  it('a long gap from slowed timers in a hidden window is credited, not taken for a suspend', async () => {
    const { clock, tracker } = await tracking();
    await clock.advance(5_000);
    clock.stall(40_000);
    await clock.advance(1_000);
    expect(tracker.isTracking()).toBe(true);
    expect(tracker.getProductiveTime() + tracker.getIdleTime()).toBe(46);
  });

  it('break entries and template breaks credit break time', async () => {
    const { clock, tracker } = await tracking();
    await clock.advance(3_000);
    tracker.setTemplateBreakActive(true);
    await clock.advance(4_000);
    expect([tracker.getProductiveTime(), tracker.getBreakTime()]).toEqual([3, 4]);
  });

  it('toggling the template break on and off within one second credits no second twice', async () => {
    const { clock, tracker } = await tracking();
    await clock.advance(2_500);
    tracker.setTemplateBreakActive(true);
    tracker.setTemplateBreakActive(false);
    await clock.advance(500);
    expect(tracker.getTotalTime()).toBe(2);
    await clock.advance(1_000);
    expect(tracker.getTotalTime()).toBe(3);
  });

  it('the day totals and the productivity percentage', async () => {
    const clock = new FakeClock();
    tracker = new TimeTracker({}, { clock, data: new FakeTrackerData(), log: silentLog });
    expect(tracker.getProductivityPercentage()).toBe(100);
    tracker.initializeDailyTime(300, 100, Number.NaN);
    expect([tracker.getTotalTime(), tracker.getProductivityPercentage()]).toEqual([400, 75]);
    await tracker.startTracking('p');
    await clock.advance(2_000);
    expect(tracker.getCurrentEntry()).toMatchObject({ productive_time: 2, idle_time: 0 });
    expect(tracker.getProductiveTime()).toBe(302);
  });

  it('no tick and status away without an entry', async () => {
    const clock = new FakeClock();
    tracker = new TimeTracker({}, { clock, data: new FakeTrackerData(), log: silentLog });
    await clock.advance(10_000);
    expect(tracker.getActivityStatus()).toBe('away');
    expect(tracker.getTotalTime()).toBe(0);
  });
});
