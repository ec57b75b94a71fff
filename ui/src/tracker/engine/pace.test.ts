import { afterEach, describe, expect, it } from 'vitest';
import { FakeClock, settle } from '../../testing/fakeClock';
import { FakeTrackerData, silentLog } from '../../testing/fakeTrackerData';
import { PACED_STEP_MAX_MS, TimeTracker, type TrackerPace } from './timeTracker';

const editor = { app_name: 'Code.exe', window_title: 'main.ts - Visual Studio Code', exe_path: 'C:/code.exe' };
const chat = { app_name: 'slack.exe', window_title: 'general', exe_path: 'C:/slack.exe' };
const player = { app_name: 'vlc', window_title: 'Song one - VLC', exe_path: '/usr/bin/vlc' };

// A window the test hides and shows; `null`: an engine without a pace, a step every second.
function pace(hidden: boolean) {
  const watchers = new Set<() => void>();
  let now = hidden;
  const source: TrackerPace = { hidden: () => now, watch: (fn) => (watchers.add(fn), () => void watchers.delete(fn)) };
  return {
    source,
    set(next: boolean) {
      now = next;
      watchers.forEach((fn) => fn());
    },
  };
}

const engines: TimeTracker[] = [];
afterEach(() => engines.splice(0).forEach((e) => e.destroy()));

async function tracking(window: ReturnType<typeof pace> | null) {
  const clock = new FakeClock();
  const data = new FakeTrackerData();
  data.window = editor;
  const engine = new TimeTracker({ idleThresholdSeconds: 10 }, { clock, data, log: silentLog, ...(window ? { pace: window.source } : {}) });
  engines.push(engine);
  const reports: string[] = [];
  const start = clock.now();
  engine.onActivity((status) => reports.push(`${status} ${(clock.now() - start) / 1000}s`));
  await engine.startTracking('p1');
  await settle();
  return { clock, data, engine, reports, start };
}

/**
 * Twelve minutes: work with input each second, a walk away with the window in front changing
 * twice while no one types, a microphone hold while idle, work again, a stop. What the engine
 * tells and writes is the same whatever its pace.
 */
async function afternoon(t: Awaited<ReturnType<typeof tracking>>) {
  const { clock, data, engine } = t;
  const switchTo = async (window: typeof editor) => {
    data.bringToFront(window);
    await settle();
  };
  const work = async (seconds: number) => {
    for (let i = 0; i < seconds; i++) {
      engine.registerActivity(clock.now());
      await clock.advance(1_000);
    }
  };
  await work(30);
  await clock.advance(95_000); // idle at 10 s, away at 70 s
  await switchTo(player);
  await clock.advance(240_000);
  await switchTo({ ...player, window_title: 'Song two - VLC' });
  await clock.advance(100_500);
  engine.registerMicHold(clock.now()); // a call: the session is active again
  await clock.advance(4_000);
  await clock.advance(19_500); // the hold lapses: idle again
  await switchTo(chat);
  await work(60);
  await clock.advance(30_000);
  await engine.stopTracking();
  return {
    reports: t.reports,
    checkpoints: data.checkpoints.map((c) => [c.fields.duration, c.fields.productive_time, c.fields.idle_time, c.fields.is_active]),
    segments: data.appEntries.map((e) => [e.window_title, e.duration, e.productive_time, e.idle_time]),
    starts: data.appEntries.map((e) => (Date.parse(e.start_time) - t.start) / 1000),
    totals: [engine.getProductiveTime(), engine.getIdleTime()],
  };
}

describe('the engine paced while no one looks', () => {
  it('tells the same status changes, writes the same checkpoints and segments as a step every second', async () => {
    const everySecond = await tracking(null);
    const seconds = await afternoon(everySecond);
    const paced = await tracking(pace(true));
    const planned = await afternoon(paced);
    // A segment starts where the shell told of the window; a step each second saw it on the next second.
    expect(planned.starts).toEqual([0, 125, 365, 489]);
    expect(seconds.starts).toEqual([0, 126, 366, 490]);
    expect({ ...planned, starts: [] }).toEqual({ ...seconds, starts: [] });
    expect(seconds.reports).toEqual(['idle 39s', 'away 99s', 'active 466s', 'idle 476s', 'active 489s', 'idle 558s']);
    expect(seconds.segments.map((s) => s[0])).toEqual(['main.ts', 'Song one - VLC', 'Song two - VLC', 'general']);
    // Each step asks for the window in front (the shell's word says when to ask again); the
    // paced engine took a step about each 8 s, the other one each second.
    expect(everySecond.data.foregroundReads).toBeGreaterThanOrEqual(579);
    expect(paced.data.foregroundReads).toBeLessThan(200);
  });

  it('steps each second again as soon as it is shown', async () => {
    const window = pace(true);
    const { clock, data, engine } = await tracking(window);
    await clock.advance(120_000);
    expect(engine.isPaced()).toBe(true);
    let reads = data.foregroundReads;
    await clock.advance(60_000);
    expect(data.foregroundReads - reads).toBeLessThanOrEqual(60_000 / (PACED_STEP_MAX_MS * 0.5));
    window.set(false);
    expect(engine.isPaced()).toBe(false);
    reads = data.foregroundReads;
    await clock.advance(10_000);
    expect(data.foregroundReads - reads).toBe(10);
    expect(engine.getIdleTime() + engine.getProductiveTime()).toBe(190);
  });

  it('is paced from a start while hidden, takes input without a step, and never runs after a stop', async () => {
    const { clock, data, engine } = await tracking(pace(true));
    expect(engine.isPaced()).toBe(true);
    const reads = data.foregroundReads;
    for (let i = 0; i < 30; i++) {
      engine.registerActivity(clock.now());
      await clock.advance(1_000);
    }
    expect(data.foregroundReads - reads).toBeLessThanOrEqual(5);
    await engine.stopTracking();
    expect(engine.getProductiveTime()).toBe(30);
    expect(engine.isPaced()).toBe(false);
    await clock.advance(60_000);
    expect(engine.getProductiveTime() + engine.getIdleTime()).toBe(30);
  });
});
