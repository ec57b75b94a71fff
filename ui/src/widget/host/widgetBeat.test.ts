import { describe, expect, it } from 'vitest';
import { FakeClock } from '../../testing/fakeClock';
import type { WidgetPrefs } from '../protocol/prefs';
import type { WidgetTransport } from '../protocol/transport';
import type { WidgetBridge } from '../protocol/widgetBridge';
import type { ZorderReport } from './placement';
import type { MonitorInfo, WidgetWindowOps } from './windowOps';
import { createWidgetHost } from './widgetHost';

const left = { name: 'L', workArea: { x: 0, y: 0, width: 1920, height: 1080 }, scaleFactor: 1 };
const right = { name: 'R', workArea: { x: 1920, y: 0, width: 1920, height: 1080 }, scaleFactor: 1 };

// A shown, reachable widget on the left monitor; every question the host asks
// the shell is recorded, and the test sets what the desktop answers.
async function shownWidget(watched: boolean) {
  const clock = new FakeClock();
  const asked: string[] = [];
  const desk: { monitor: MonitorInfo; report: ZorderReport | null; stale: boolean } = { monitor: left, report: null, stale: false };
  const ask = <T>(name: string, value: () => T) => async () => {
    asked.push(name);
    return value();
  };
  const ops = {
    exists: ask('exists', () => false),
    create: ask('create', () => undefined),
    destroy: ask('destroy', () => undefined),
    show: ask('show', () => undefined),
    hide: ask('hide', () => undefined),
    setSize: ask('setSize', () => undefined),
    setPosition: ask('setPosition', () => undefined),
    setIgnoreCursor: ask('setIgnoreCursor', () => undefined),
    foregroundAnchor: ask('foregroundAnchor', () => [10, 10] as [number, number]),
    cursorPosition: ask('cursorPosition', () => ({ x: 10, y: 10 })),
    monitorAt: ask('monitorAt', () => desk.monitor),
    currentMonitor: ask('currentMonitor', () => desk.monitor),
    primaryMonitor: ask('primaryMonitor', () => desk.monitor),
    zorderReport: ask('zorderReport', () => desk.report),
    raise: ask('raise', () => undefined),
    transparencyProblem: ask('transparencyProblem', () => null),
  } as unknown as WidgetWindowOps;
  const bridge = {
    setWidgetPresent: () => undefined,
    noteWidgetStarted: () => undefined,
    isWidgetReachable: () => true,
    isWidgetStale: () => desk.stale,
  } as unknown as WidgetBridge;
  const transport = { emitTo: async () => undefined, listen: async () => () => undefined } as unknown as WidgetTransport;
  const prefs = { enabled: true, side: 'right' } as WidgetPrefs;
  // The window's beat: who is on it.
  const beat = { members: 0 };
  const every = () => {
    beat.members += 1;
    return () => void (beat.members -= 1);
  };
  const host = createWidgetHost({ clock, transport, bridge, ops, prefs: () => prefs, log: () => {}, warn: () => {}, every });
  await host.upkeep();
  host.setDesktopWatched(watched);
  await host.beat();
  asked.length = 0;
  const beats = async (n: number) => {
    for (let i = 0; i < n; i++) {
      await clock.advance(1_000);
      await host.beat();
    }
  };
  return { host, asked, desk, beats, prefs, beat };
}

describe('the second beat of the widget upkeep', () => {
  it('asks the desktop nothing at rest where the shell tells of changes, and every second where it does not', async () => {
    const watched = await shownWidget(true);
    await watched.beats(10);
    expect(watched.asked).toEqual([]);

    const polled = await shownWidget(false);
    await polled.beats(3);
    expect(polled.asked.filter((a) => a === 'zorderReport')).toHaveLength(3);
    expect(polled.asked.filter((a) => a === 'foregroundAnchor')).toHaveLength(3);
  });

  it('looks once after a change the shell told of, then rests again', async () => {
    const w = await shownWidget(true);
    w.host.noteDesktopChanged();
    await w.beats(1);
    expect(w.asked).toEqual(['foregroundAnchor', 'monitorAt', 'zorderReport']);
    w.asked.length = 0;
    await w.beats(5);
    expect(w.asked).toEqual([]);
  });

  it('follows a new monitor after its two seconds, looking each second until it has moved', async () => {
    const w = await shownWidget(true);
    w.desk.monitor = right;
    w.host.noteDesktopChanged();
    await w.beats(1);
    expect(w.asked).not.toContain('setPosition');
    await w.beats(2);
    expect(w.asked.filter((a) => a === 'setPosition')).toHaveLength(1);
    w.asked.length = 0;
    await w.beats(4);
    expect(w.asked).toEqual([]);
  });

  it('keeps looking while the widget is demoted, raising it at most every five seconds, and rests once it is on top', async () => {
    const w = await shownWidget(true);
    w.desk.report = { demoted: true, above: [{ process: 'editor' }], foreground: 'editor' };
    w.host.noteDesktopChanged();
    await w.beats(7);
    expect(w.asked.filter((a) => a === 'zorderReport')).toHaveLength(7);
    expect(w.asked.filter((a) => a === 'raise')).toHaveLength(2);
    w.desk.report = { demoted: false };
    await w.beats(1);
    w.asked.length = 0;
    await w.beats(4);
    expect(w.asked).toEqual([]);
  });

  it('places the widget again once a side move ends, and rebuilds a widget gone silent', async () => {
    const w = await shownWidget(true);
    w.host.noteMoving(true, Date.now() + 60_000);
    w.host.noteMoving(false, 0);
    await w.beats(1);
    expect(w.asked).toContain('foregroundAnchor');
    w.asked.length = 0;
    await w.beats(2);
    expect(w.asked).toEqual([]);

    w.desk.stale = true;
    await w.beats(1);
    expect(w.asked).toContain('destroy');
  });

  it('is on the window\'s beat only while the widget is switched on, asked for from the tray, or up', async () => {
    const w = await shownWidget(true);
    w.host.startBeat();
    expect(w.beat.members).toBe(1);
    w.prefs.enabled = false;
    w.host.keepBeat();
    // Still up: the beat stays until it is closed.
    expect(w.beat.members).toBe(1);
    await w.host.closeMiniWindow();
    expect(w.beat.members).toBe(0);
    await w.beats(3);
    expect(w.asked.filter((a) => a !== 'hide' && a !== 'setIgnoreCursor')).toEqual([]);
    await w.host.showWidgetFromTray();
    expect(w.beat.members).toBe(1);
    await w.host.closeMiniWindow();
    expect(w.beat.members).toBe(0);
    w.prefs.enabled = true;
    w.host.keepBeat();
    expect(w.beat.members).toBe(1);
    w.host.stopBeat();
    expect(w.beat.members).toBe(0);
  });
});
