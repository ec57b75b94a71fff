import { describe, expect, it } from 'vitest';
import { FakeClock, settle } from '../../testing/fakeClock';
import type { WidgetPrefs } from '../protocol/prefs';
import type { WidgetTransport } from '../protocol/transport';
import type { WidgetBridge } from '../protocol/widgetBridge';
import type { WidgetWindowOps } from './windowOps';
import { createWidgetHost } from './widgetHost';

const monitor = { name: 'X-1', workArea: { x: 0, y: 0, width: 1920, height: 1080 }, scaleFactor: 1 };

// A widget window whose creation waits until the test lets it finish, and a
// record of what the host asked of the window and the presence flag.
function harness() {
  const calls: string[] = [];
  const notices: string[] = [];
  // What repair_window_transparency answers: null, or its error text.
  const desktop = { problem: null as string | null };
  let finishCreate = () => {};
  // While set, the monitor's answer waits for `answerMonitor`.
  const gate = { holdMonitor: false, answerMonitor: () => {} };
  const prefs = { enabled: true, side: 'right' } as WidgetPrefs;
  let present = false;
  const window = { left: false };
  const ops = {
    exists: async () => window.left,
    create: () => {
      calls.push('create');
      return new Promise<void>((resolve) => (finishCreate = resolve));
    },
    destroy: async () => {
      calls.push('destroy');
      window.left = false;
    },
    show: async () => void calls.push('show'),
    hide: async () => void calls.push('hide'),
    setSize: async () => undefined,
    setPosition: async () => undefined,
    setIgnoreCursor: async () => undefined,
    foregroundAnchor: async () => null,
    cursorPosition: async () => ({ x: 10, y: 10 }),
    monitorAt: () =>
      gate.holdMonitor ? new Promise((resolve) => (gate.answerMonitor = () => resolve(monitor))) : Promise.resolve(monitor),
    currentMonitor: async () => monitor,
    primaryMonitor: async () => monitor,
    zorderReport: async () => null,
    raise: async () => undefined,
    transparencyProblem: async () => desktop.problem,
  } as unknown as WidgetWindowOps;
  const bridge = {
    setWidgetPresent: (on: boolean) => (present = on),
    noteWidgetStarted: () => (present = true),
    isWidgetReachable: () => false,
    isWidgetStale: () => false,
  } as unknown as WidgetBridge;
  const transport = { emitTo: async () => undefined, listen: async () => () => undefined } as unknown as WidgetTransport;
  const host = createWidgetHost({
    clock: new FakeClock(), transport, bridge, ops, prefs: () => prefs, log: () => {}, warn: () => {}, cannotShow: (why) => void notices.push(why),
    canShow: () => void notices.push('can-show'),
  });
  return { host, calls, notices, desktop, prefs, window, gate, present: () => present, finishCreate: () => finishCreate() };
}

describe('a close while the widget is still being created', () => {
  it.each([
    { name: 'switched off during the creation: hidden once it is made', enabledAtEnd: false, closes: true, visible: false },
    { name: 'switched off and on again: stays shown', enabledAtEnd: true, closes: true, visible: true },
    { name: 'no close: shown', enabledAtEnd: true, closes: false, visible: true },
  ])('$name', async ({ enabledAtEnd, closes, visible }) => {
    const h = harness();
    const opening = h.host.openMiniWindow();
    await settle();
    expect(h.calls).toEqual(['create']);
    if (closes) {
      h.prefs.enabled = false;
      await h.host.closeMiniWindow();
    }
    h.prefs.enabled = enabledAtEnd;
    h.finishCreate();
    await opening;
    expect(h.host.state().visible).toBe(visible);
    expect(h.present()).toBe(visible);
    expect(h.calls.at(-1)).toBe(visible ? 'create' : 'hide');
  });

  it('upkeep after the late close does not bring the switched-off widget back', async () => {
    const h = harness();
    const opening = h.host.openMiniWindow();
    await settle();
    h.prefs.enabled = false;
    await h.host.closeMiniWindow();
    h.finishCreate();
    await opening;
    await h.host.upkeep();
    expect(h.host.state().visible).toBe(false);
    expect(h.calls.filter((c) => c === 'show')).toEqual([]);
  });
});

describe('a widget window left by an earlier host', () => {
  it('is closed before the new host creates its own, and the new one is shown', async () => {
    const h = harness();
    h.window.left = true; // a sign-out and sign-in: the old host hid its window and a new host mounts
    const opening = h.host.openMiniWindow();
    await settle();
    h.finishCreate();
    await opening;
    expect(h.calls).toEqual(['destroy', 'create']);
    expect(h.host.state().visible).toBe(true);
    expect(h.present()).toBe(true);
  });

  it('is left alone when there is none', async () => {
    const h = harness();
    const opening = h.host.openMiniWindow();
    await settle();
    h.finishCreate();
    await opening;
    expect(h.calls).toEqual(['create']);
  });
});

describe('the end of the tracking session (a sign-out) while an open is in flight', () => {
  const shownWidget = async () => {
    const h = harness();
    const opening = h.host.openMiniWindow();
    await settle();
    h.finishCreate();
    await opening;
    h.window.left = true;
    h.calls.length = 0;
    return h;
  };

  it('a creation that ends after the session closes its window again', async () => {
    const h = harness();
    const opening = h.host.openMiniWindow();
    await settle();
    await h.host.destroy();
    h.finishCreate();
    await opening;
    expect(h.calls).toEqual(['create', 'destroy']);
    expect(h.host.state()).toMatchObject({ exists: false, visible: false });
    expect(h.present()).toBe(false);
  });

  it.each([
    {
      name: 'an upkeep waiting on the monitor makes no new widget once the session closed it',
      nextSession: false,
      calls: ['destroy'],
      state: { exists: false, visible: false },
    },
    { name: 'the next session makes its widget again', nextSession: true, calls: ['destroy', 'create'], state: { exists: true, visible: true } },
  ])('$name', async ({ nextSession, calls, state }) => {
    const h = await shownWidget();
    h.gate.holdMonitor = true;
    const tick = h.host.upkeep();
    await settle();
    await h.host.destroy();
    h.gate.answerMonitor();
    await settle();
    h.finishCreate(); // a creation the tick might have begun
    await tick;
    if (nextSession) {
      h.gate.holdMonitor = false;
      const opening = h.host.openMiniWindow();
      await settle();
      h.finishCreate();
      await opening;
    }
    expect(h.calls).toEqual(calls);
    expect(h.host.state()).toMatchObject(state);
    expect(h.present()).toBe(state.visible);
  });
});

describe('the compositing manager', () => {
  const NONE = 'no compositing manager is running: the window "main" stays opaque';

  it('stopping hides the shown widget, and starting again shows it', async () => {
    const h = harness();
    const opening = h.host.openMiniWindow();
    await settle();
    h.finishCreate();
    await opening;
    expect(h.present()).toBe(true);
    h.desktop.problem = NONE;
    await h.host.compositorChanged(false);
    expect(h.calls).toEqual(['create', 'hide']);
    expect(h.present()).toBe(false);
    // The second beat does not bring it back while nothing composites.
    await h.host.upkeep();
    expect(h.calls).toEqual(['create', 'hide']);
    h.desktop.problem = null;
    await h.host.compositorChanged(true);
    expect(h.calls).toEqual(['create', 'hide', 'show']);
    expect(h.present()).toBe(true);
  });

  it.each([
    { name: 'a shown widget being looked after', shownFirst: true },
    { name: 'a hidden widget being shown again', shownFirst: false },
  ])('stopping while an open of $name is on its way: the open does not show the window again', async ({ shownFirst }) => {
    const h = harness();
    const first = h.host.openMiniWindow();
    await settle();
    h.finishCreate();
    await first;
    if (!shownFirst) await h.host.closeMiniWindow();
    h.gate.holdMonitor = true;
    const opening = h.host.openMiniWindow();
    await settle();
    h.desktop.problem = NONE;
    await h.host.compositorChanged(false);
    h.gate.answerMonitor();
    await opening;
    expect(h.calls.filter((c) => c === 'show')).toEqual([]);
    expect(h.host.state().visible).toBe(false);
    expect(h.present()).toBe(false);
  });

  it('missing, the tray asks for the widget: nothing is made and the person is told why', async () => {
    const h = harness();
    h.desktop.problem = NONE;
    expect(await h.host.compositorMissing()).toBe(true);
    await h.host.showWidgetFromTray();
    expect(h.calls).toEqual([]);
    expect(h.notices).toEqual(['no-compositor']);
    h.desktop.problem = null;
    expect(await h.host.compositorMissing()).toBe(false);
  });

  it.each([
    { name: 'missing from the start', stopFirst: false },
    { name: 'stopped while the widget showed', stopFirst: true },
  ])('$name, the tray asks, then a compositing manager starts: the word why is taken back and the widget shows', async ({ stopFirst }) => {
    const h = harness();
    if (stopFirst) {
      const opening = h.host.openMiniWindow();
      await settle();
      h.finishCreate();
      await opening;
      h.desktop.problem = NONE;
      await h.host.compositorChanged(false);
    }
    h.desktop.problem = NONE;
    await h.host.showWidgetFromTray();
    expect(h.notices).toEqual(['no-compositor']);
    h.desktop.problem = null;
    await h.host.compositorChanged(true);
    // Missing from the start, the next beat of upkeep makes it.
    const beat = h.host.upkeep();
    await settle();
    if (!stopFirst) h.finishCreate();
    await beat;
    expect(h.notices).toEqual(['no-compositor', 'can-show']);
    expect(h.present()).toBe(true);
  });
});
