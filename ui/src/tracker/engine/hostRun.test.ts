// End to end against the real backend: the engine under a scripted clock,
// writing through the local data adapter to vantory-host. Ten simulated minutes
// with an idle stretch must leave in the store exactly what the engine reported.
import { describe, expect, it } from 'vitest';
import { localData } from '../../kit/data/localData';
import { FakeClock } from '../../testing/fakeClock';
import { hostWindow } from '../../testing/hostWindow';
import { silentLog } from '../../testing/fakeTrackerData';
import { toDateKey } from '../../kit/services/dateRange';
import { TimeTracker } from './timeTracker';
import { localTrackerData } from '../../kit/data/trackerData';

const { runs, host: runningHost } = hostWindow('the end-to-end run');

describe.skipIf(!runs)('tracker engine against vantory-host', () => {
  it('10 simulated minutes with an idle stretch store the totals the engine reported', async () => {
    const host = runningHost();
    const clock = new FakeClock(Math.floor(Date.now() / 1000) * 1000 - 15 * 60_000);
    const tracker = new TimeTracker({ idleThresholdSeconds: 60 }, { clock, data: localTrackerData, log: silentLog });
    const reported: { productive: number; idle: number } = { productive: 0, idle: 0 };
    tracker.onTime((productive, idle) => Object.assign(reported, { productive, idle }));

    const started = tracker.startTracking(null);
    await host.drained();
    const entry = await started;

    const step = async (active: boolean) => {
      if (active) tracker.registerActivity(clock.now());
      await clock.advance(1000);
      await host.drained();
    };
    for (let s = 0; s < 240; s++) await step(true); // working
    for (let s = 0; s < 180; s++) await step(false); // away from the keyboard
    const running = await localData.getActiveTimeEntry();
    for (let s = 0; s < 180; s++) await step(true); // back

    const stopping = tracker.stopTracking();
    await host.drained();
    const closed = (await stopping)!;

    // The engine's own account: the last input of the first stretch is at
    // 239 s, so ticks 1–298 are productive (under the 60 s threshold), ticks
    // 299–420 idle, and the 180 ticks after the return productive again.
    expect(closed).toMatchObject({ id: entry.id, duration: 600, productive_time: 478, idle_time: 122, break_time: 0, is_active: false });
    expect(reported).toEqual({ productive: 478, idle: 122 });

    // A heartbeat had stored the running totals while idle.
    expect(running).toMatchObject({ id: entry.id, is_active: true });
    expect(running!.duration).toBeGreaterThan(390);
    expect(running!.productive_time).toBe(298);

    // What the store holds now.
    const today = toDateKey(new Date(Date.parse(entry.start_time)));
    const stored = (await localData.getTimeEntriesRange(today, today)).find((e) => e.id === entry.id);
    expect(stored).toMatchObject({
      duration: closed.duration,
      productive_time: closed.productive_time,
      idle_time: closed.idle_time,
      break_time: 0,
      is_active: false,
      end_time: closed.end_time,
    });
    expect(await localData.getActiveTimeEntry()).toBeNull();
  }, 60_000);
});
