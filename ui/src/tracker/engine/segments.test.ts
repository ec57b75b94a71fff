import { afterEach, describe, expect, it } from 'vitest';
import { FakeClock } from '../../testing/fakeClock';
import { FakeTrackerData, silentLog } from '../../testing/fakeTrackerData';
import { normalizeAppName, normalizeWindowTitle } from './appNames';
import { computeIntensityScore, metricsDelta } from './intensity';
import { TimeTracker } from './timeTracker';

let tracker: TimeTracker | undefined;
afterEach(() => tracker?.destroy());

async function tracking() {
  const clock = new FakeClock();
  const data = new FakeTrackerData();
  data.window = { app_name: 'Code.exe', window_title: 'main.ts - Visual Studio Code', exe_path: 'C:/code.exe' };
  tracker = new TimeTracker({ idleThresholdSeconds: 120 }, { clock, data, log: silentLog });
  await tracker.startTracking('p1');
  return { clock, data, tracker };
}

describe('names and titles', () => {
  it.each([
    ['code.exe', 'Visual Studio Code'],
    ['CHROME.EXE', 'Google Chrome'],
    ['Code - Insiders.exe', 'VS Code Insiders'],
    ['my_tool-x.exe', 'My Tool X'],
    ['  spotify  ', 'Spotify'],
    ['   ', ''],
    ['code', 'Visual Studio Code'],
    ['firefox-esr', 'Firefox'],
    ['google-chrome-stable', 'Google Chrome'],
    ['brave-browser', 'Brave Browser'],
    ['Slack', 'Slack'],
  ])('normalizeAppName(%j) = %j', (raw, name) => expect(normalizeAppName(raw)).toBe(name));

  it.each([
    [' - Google Chrome', 'Google Chrome', 'Google Chrome'],
    ['', 'Google Chrome', ''],
    ['Pull requests · example.org/x - Google Chrome', 'Google Chrome', 'example.org'],
    ['notes.txt - Notepad', 'Notepad', 'notes.txt'],
    ['main.ts - Visual Studio Code', 'Visual Studio Code', 'main.ts'],
    ['Weekly plan — VS Code', 'Visual Studio Code', 'Weekly plan'],
    ['Inbox - Mozilla Firefox', 'Firefox', 'Inbox'],
    ['Release v2.1 notes', 'Notepad', 'Release v2.1 notes'],
    ['Docs.Example.CO.uk manual', 'Reader', 'docs.example.co'],
  ])('normalizeWindowTitle(%j, %j) = %j', (title, app, out) => expect(normalizeWindowTitle(title, app)).toBe(out));
});

describe('intensity', () => {
  it.each([
    [{ keys: 0, clicks: 0, scrolls: 0, mouseDistancePx: 0 }, 0],
    [{ keys: 10, clicks: 0, scrolls: 0, mouseDistancePx: 0 }, 63],
    [{ keys: 0, clicks: 3, scrolls: 0, mouseDistancePx: 0 }, 70],
    [{ keys: 0, clicks: 0, scrolls: 0, mouseDistancePx: 2000 }, 63],
    [{ keys: 1e9, clicks: 1e9, scrolls: 0, mouseDistancePx: 0 }, 100],
    [{ keys: Number.NaN, clicks: 0, scrolls: 0, mouseDistancePx: 0 }, 0],
  ])('computeIntensityScore(%j) = %d', (input, score) => expect(computeIntensityScore(input)).toBe(score));

  it('a counter that went backwards gives 0, not a negative count', () => {
    const base = { keystrokes: 50, mouse_clicks: 10, left_clicks: 8, right_clicks: 2, middle_clicks: 0, scroll_events: 4, mouse_distance_px: 900 };
    const after = { ...base, keystrokes: 3, mouse_clicks: 12, left_clicks: 10 };
    expect(metricsDelta(base, after)).toEqual({
      left_clicks: 2, right_clicks: 0, middle_clicks: 0, total_clicks: 2, keystrokes: 0, scroll_count: 0, mouse_distance: 0, intensity: 55,
    });
  });
});

describe('application segments', () => {
  it('a 3 s switch to chat is merged into the editor; two rows are written, not three', async () => {
    const { clock, data, tracker } = await tracking();
    await clock.advance(40_000);
    data.window = { app_name: 'slack.exe', window_title: 'general', exe_path: 'C:/slack.exe' };
    await clock.advance(3_000);
    data.window = { app_name: 'Code.exe', window_title: 'main.ts - Visual Studio Code', exe_path: 'C:/code.exe' };
    await clock.advance(20_000);
    await tracker.stopTracking();
    expect(data.appEntries.map((e) => [e.app_name, e.duration])).toEqual([
      ['Visual Studio Code', 43],
      ['Visual Studio Code', 20],
    ]);
    const [first, second] = data.appEntries;
    expect(first).toMatchObject({ time_entry_id: 'e1', project_id: 'p1', window_title: 'main.ts', productive_time: 43 });
    expect(Date.parse(first.end_time!) - Date.parse(first.start_time)).toBe(43_000);
    expect(second.start_time > first.start_time).toBe(true);
    expect(tracker.getContextSwitchStats().raw).toBe(0); // reset with the stop
  });

  it('a window-title change in the same application closes the segment without a raw switch', async () => {
    const { clock, data, tracker } = await tracking();
    await clock.advance(12_000);
    data.window = { app_name: 'Code.exe', window_title: 'other.ts - Visual Studio Code', exe_path: 'C:/code.exe' };
    await clock.advance(12_000);
    expect(tracker.getContextSwitchStats().raw).toBe(0);
    await tracker.stopTracking();
    expect(data.appEntries.map((e) => e.window_title)).toEqual(['main.ts', 'other.ts']);
  });

  it.each([
    [9, 0],
    [10, 1],
  ])('a written segment of %d s changes the effective switch count by %d', async (seconds, expected) => {
    const { clock, data, tracker } = await tracking();
    await clock.advance(20_000);
    data.window = { app_name: 'slack.exe', window_title: 'general', exe_path: 'C:/slack.exe' };
    await clock.advance(seconds * 1000);
    data.window = { app_name: 'firefox.exe', window_title: 'Inbox - Mozilla Firefox', exe_path: 'C:/ff.exe' };
    await clock.advance(20_000);
    expect(tracker.getContextSwitchStats().raw).toBe(2);
    await tracker.stopTracking();
    const final = data.checkpoints.at(-1)!.fields;
    // Editor → chat counts when the chat segment is long enough; chat → browser then counts too.
    expect(final.context_switches_count).toBe(expected === 1 ? 2 : 1);
  });

  it('idle discard takes seconds back from segments not yet written', async () => {
    const { clock, data, tracker } = await tracking();
    tracker.updateConfig({ idleThresholdSeconds: 2 });
    for (let i = 0; i < 30; i++) {
      tracker.registerActivity(clock.now());
      await clock.advance(1_000);
    }
    await clock.advance(40_000);
    await tracker.stopTracking({ discardIdleSeconds: 30 });
    const total = data.appEntries.reduce((n, e) => n + e.idle_time, 0);
    expect(total).toBe(10);
    expect(data.checkpoints.at(-1)!.fields).toMatchObject({ idle_time: 10, productive_time: 30, duration: 40 });
  });

  it('without a foreground window the seconds wait, and an input-free segment has no intensity', async () => {
    const { clock, data, tracker } = await tracking();
    data.window = null;
    await clock.advance(10_000);
    data.window = { app_name: 'Code.exe', window_title: 'main.ts - Visual Studio Code', exe_path: 'C:/code.exe' };
    await clock.advance(1_000);
    data.type(10);
    await tracker.stopTracking();
    expect(data.appEntries).toHaveLength(1);
    expect(data.appEntries[0]).toMatchObject({ duration: 11, avg_intensity: 63, peak_intensity: 63 });
  });
});
