// The widget window's life, run by the tracker window: open (create, place,
// show, click-through), close, the tray's rebuild, the upkeep that follows the
// monitor, raises a demoted widget and rebuilds a silent one. Where the shell
// tells of the desktop's changes (windows moved, restacked, focused, monitors),
// the second beat asks the desktop only after one, or while something waits
// on the next second (a monitor change settling, a demoted widget, a move).
import type { TrackerClock } from '../../tracker/trackerClock';
import { WIDGET_EVENTS } from '../../kit/notices/widgetMessages';
import type { WidgetPrefs } from '../protocol/prefs';
import type { WidgetTransport } from '../protocol/transport';
import type { WidgetBridge } from '../protocol/widgetBridge';
import { computeWidgetPosition, decideWidgetRaise, followMonitor, monitorKey, WIDGET_SIZE, type FollowState } from './placement';
import type { MonitorInfo, WidgetWindowOps } from './windowOps';

export interface WidgetHostDeps {
  clock: TrackerClock;
  transport: WidgetTransport;
  bridge: WidgetBridge;
  ops: WidgetWindowOps;
  prefs: () => WidgetPrefs;
  log: (text: string) => void;
  warn: (text: string, err?: unknown) => void;
  /** The tray asked for the widget and it cannot show: tells the person why. */
  cannotShow?: (why: 'no-compositor') => void;
  /** A compositing manager runs (again): what cannotShow said no longer holds. */
  canShow?: () => void;
  /** Joins the window's once-a-second beat; answers the release. */
  every?: (fn: () => void) => () => void;
}

const REBUILD_EVERY_MS = 60_000;

export function createWidgetHost({ clock, transport, bridge, ops, prefs, log, warn, cannotShow, canShow, every }: WidgetHostDeps) {
  const s = {
    opening: false,
    // A close that came while an open was still in flight: the open's show would undo it.
    closeAfterOpen: false,
    exists: false,
    visible: false,
    appliedSize: false,
    lastRecreateAt: 0,
    lastRaiseAt: 0,
    follow: { key: null, candidate: null, candidateSince: 0 } as FollowState,
    movingUntil: 0,
    shownFromTray: false,
    pointerInside: false,
    noCompositorLogged: false,
    // The shell said the compositing manager stopped: nothing is shown until it says it runs again.
    compositorGone: false,
    ticking: false,
    // The shell tells of the desktop's changes; until it says so, every beat looks.
    watched: false,
    desktopChanged: true,
    // What the last look saw that needs another look a second later.
    lookAgain: true,
  };
  // Each session of the tracking screen is one era, ended by `destroy` (a
  // sign-out). An open still in flight from an ended era (an upkeep tick
  // waiting on the monitor when the session ended) goes no further: it would
  // make the widget again after its session closed it.
  let era = 0;

  const moving = () => clock.now() < s.movingUntil;

  // The beat runs while the widget is switched on, asked for from the tray, or up: switched
  // off and closed, nothing on it falls due, and the window is not woken each second for it.
  let beating = false;
  let leaveBeat: (() => void) | null = null;
  const wantsBeat = () => s.opening || s.visible || s.shownFromTray || prefs().enabled;
  function keepBeat(): void {
    if (beating && wantsBeat()) leaveBeat ??= every?.(() => void beat()) ?? null;
    else if (leaveBeat) {
      leaveBeat();
      leaveBeat = null;
    }
  }

  async function chooseMonitor(): Promise<MonitorInfo | null> {
    const anchor = await ops.foregroundAnchor().catch(() => null);
    const point = anchor ? { x: anchor[0], y: anchor[1] } : await ops.cursorPosition().catch(() => null);
    const at = point ? await ops.monitorAt(point).catch(() => null) : null;
    return at ?? (await ops.currentMonitor().catch(() => null)) ?? (await ops.primaryMonitor().catch(() => null));
  }

  function placeOn(monitor: MonitorInfo | null) {
    const area = monitor?.workArea ?? { x: 0, y: 0, width: WIDGET_SIZE.width, height: WIDGET_SIZE.height };
    const scale = monitor?.scaleFactor ?? 1;
    return { ...computeWidgetPosition(area, scale, prefs().side), key: monitorKey(monitor?.name, area) };
  }

  /** Whether a compositing manager draws the widget see-through; logged once when not. */
  async function compositorReady(): Promise<boolean> {
    if (s.compositorGone) return false;
    const problem = await ops.transparencyProblem();
    if (!problem || !/compositing manager/i.test(problem)) return true;
    if (!s.noCompositorLogged) {
      s.noCompositorLogged = true;
      log('not shown: no compositing manager draws the widget see-through');
      warn(`[WIDGET] ${problem}; the widget stays hidden`);
    }
    return false;
  }

  async function openMiniWindow(force = false): Promise<void> {
    if (s.opening || !(prefs().enabled || s.shownFromTray || force)) return;
    s.opening = true;
    const mine = era;
    // The session ended meanwhile, or the compositing manager stopped while this open was on
    // its way (the hide it caused would be undone by the show below: a black box).
    const ended = () => era !== mine || s.compositorGone;
    try {
      if (!s.visible && !(await compositorReady())) return;
      const monitor = await chooseMonitor();
      if (ended()) return;
      const place = placeOn(monitor);
      if (s.exists) {
        try {
          if (!moving()) {
            if (!s.appliedSize) {
              await ops.setSize();
              s.appliedSize = true;
            }
            const f = followMonitor(s.follow, place.key, clock.now(), s.visible);
            s.follow = f.state;
            if (f.move) {
              await ops.setPosition(place.physical);
              log(`moved to ${place.key}`);
            }
          }
          if (ended()) return;
          if (!s.visible) {
            if (!s.pointerInside) await ops.setIgnoreCursor(true);
            await ops.show();
            s.visible = true;
            bridge.setWidgetPresent(true);
            await transport.emitTo('mini', WIDGET_EVENTS.shown, null).catch(() => undefined);
          }
          return;
        } catch (err) {
          // A window closed by the end of its session fails its commands: nothing to recreate.
          if (ended()) return;
          warn('[APP] Mini window handle is dead — recreating:', err);
          await ops.destroy().catch(() => undefined);
          s.exists = false;
        }
      }
      try {
        // A widget window left by an earlier session of the tracking screen (a sign-out and a
        // sign-in mount a new host): the shell refuses a second window of the same label, so
        // the old one goes first and the new one starts on this session's account.
        if (await ops.exists().catch(() => false)) await ops.destroy().catch(() => undefined);
        if (ended()) return;
        await ops.create(place.logical);
        if (ended()) {
          // Made after its session ended: closed again at once.
          await ops.destroy().catch(() => undefined);
          return;
        }
        s.exists = true;
        s.visible = true;
        s.appliedSize = true;
        s.follow = { key: place.key, candidate: null, candidateSince: 0 };
        bridge.noteWidgetStarted(clock.now());
        log(`created on ${place.key}`);
        await ops.setIgnoreCursor(true).catch((err) => warn('[APP] Unable to set mini click-through:', err));
      } catch (err) {
        warn('[APP] Failed to create mini window', err);
      }
    } finally {
      s.opening = false;
    }
    if (s.closeAfterOpen) {
      s.closeAfterOpen = false;
      if (!(prefs().enabled || s.shownFromTray)) await closeMiniWindow();
    }
    keepBeat();
  }

  async function destroyWidget(): Promise<void> {
    if (s.exists) await ops.destroy().catch(() => undefined);
    s.exists = false;
    s.visible = false;
    s.appliedSize = false;
    bridge.setWidgetPresent(false);
  }

  async function closeMiniWindow(): Promise<void> {
    if (s.opening) s.closeAfterOpen = true;
    try {
      if (s.exists) {
        await ops.hide();
        if (s.visible) await transport.emitTo('mini', WIDGET_EVENTS.hidden, null).catch(() => undefined);
      }
    } catch (err) {
      warn('[APP] Unable to close mini window:', err);
    }
    s.visible = false;
    s.shownFromTray = false;
    s.pointerInside = false;
    bridge.setWidgetPresent(false);
    keepBeat();
    if (s.exists) await ops.setIgnoreCursor(true).catch(() => undefined);
  }

  async function showWidgetFromTray(): Promise<void> {
    s.shownFromTray = true;
    keepBeat();
    if (!(await compositorReady())) {
      log('tray: show widget requested; not shown: no compositing manager');
      cannotShow?.('no-compositor');
      return;
    }
    log('tray: show widget requested; rebuilding');
    await destroyWidget();
    await openMiniWindow(true);
    try {
      await ops.raise();
      s.lastRaiseAt = clock.now();
    } catch (err) {
      warn('[APP] raise_widget_window failed:', err);
    }
  }

  async function upkeep(): Promise<void> {
    if (s.ticking) return;
    s.ticking = true;
    s.desktopChanged = false;
    let demoted = false;
    try {
      await openMiniWindow();
      const now = clock.now();
      if (bridge.isWidgetReachable(now)) {
        const report = await ops.zorderReport().catch(() => null);
        demoted = report?.demoted === true;
        const line = decideWidgetRaise(report, s.lastRaiseAt, clock.now());
        if (line) {
          await ops.raise().catch(() => undefined);
          s.lastRaiseAt = clock.now();
          log(line);
        }
      }
      if (bridge.isWidgetStale(clock.now()) && clock.now() - s.lastRecreateAt > REBUILD_EVERY_MS) {
        s.lastRecreateAt = clock.now();
        warn('[APP] Widget webview went silent — recreating it');
        log('heartbeat silent for 20s; destroying and recreating');
        await destroyWidget();
        await openMiniWindow();
      }
    } catch (err) {
      warn('[APP] Unable to sync mini window state:', err);
      demoted = true;
    } finally {
      s.ticking = false;
      s.lookAgain = demoted || s.opening || !s.visible || s.follow.candidate !== null || moving() || !bridge.isWidgetReachable(clock.now());
    }
  }

  /**
   * The second beat: the whole upkeep where the desktop is not watched, after a
   * change the shell told of, while the last look left something pending, and
   * when the widget went silent; otherwise nothing is asked of the shell.
   */
  async function beat(): Promise<void> {
    const now = clock.now();
    const silent = bridge.isWidgetStale(now) && now - s.lastRecreateAt > REBUILD_EVERY_MS;
    if (!s.watched || s.desktopChanged || s.lookAgain || silent) await upkeep();
    keepBeat();
  }

  /** A side change: re-place the visible widget when it is more than 2 physical pixels off. */
  async function replaceForSide(): Promise<void> {
    if (!s.visible || moving()) return;
    try {
      const at = await ops.outerPosition();
      const monitor = (await ops.monitorAt({ x: at.x + WIDGET_SIZE.width / 2, y: at.y + WIDGET_SIZE.height / 2 })) ?? (await chooseMonitor());
      const place = placeOn(monitor);
      if (Math.abs(at.x - place.physical.x) > 2 || Math.abs(at.y - place.physical.y) > 2) {
        await ops.setPosition(place.physical);
        log(`placed on the ${prefs().side} side`);
      }
    } catch (err) {
      warn('[APP] Unable to place the widget:', err);
    }
  }

  /**
   * The compositing manager stopped or came back. Without one the see-through
   * window would show as a black box: it hides, and shows again when one runs.
   */
  async function compositorChanged(composited: boolean): Promise<void> {
    if (!composited) {
      if (s.compositorGone) return;
      s.compositorGone = true;
      log('hidden: the compositing manager stopped');
      if (s.exists && s.visible) {
        await ops.hide().catch((err) => warn('[APP] Unable to hide mini window:', err));
        await transport.emitTo('mini', WIDGET_EVENTS.hidden, null).catch(() => undefined);
      }
      s.visible = false;
      bridge.setWidgetPresent(false);
      return;
    }
    canShow?.();
    if (!s.compositorGone) return;
    s.compositorGone = false;
    s.noCompositorLogged = false;
    log('the compositing manager runs again');
    await openMiniWindow();
  }

  /** Whether the widget cannot show for want of a compositing manager. */
  async function compositorMissing(): Promise<boolean> {
    return !(await compositorReady());
  }

  return {
    openMiniWindow,
    compositorChanged,
    compositorMissing,
    closeMiniWindow,
    showWidgetFromTray,
    upkeep,
    beat,
    /** Joins the beat (`every`) while it is wanted, until `stopBeat`. */
    startBeat() {
      beating = true;
      keepBeat();
    },
    stopBeat() {
      beating = false;
      keepBeat();
    },
    /** Whether the beat is wanted changed (the preferences): joins or leaves it. */
    keepBeat,
    replaceForSide,
    /** Whether the shell tells of the desktop's changes ("desktop:changed"). */
    setDesktopWatched(watched: boolean) {
      s.watched = watched;
      s.desktopChanged = true;
    },
    /** A change the shell told of: the next look asks the desktop again. */
    noteDesktopChanged() {
      s.desktopChanged = true;
    },
    /** Ends the session's widget: its window closes, and an open still in flight stops. */
    destroy: () => {
      era += 1;
      return destroyWidget();
    },
    notePointer(inside: boolean) {
      s.pointerInside = inside;
    },
    noteMoving(movingNow: boolean, until: number) {
      s.movingUntil = movingNow ? Math.min(until, clock.now() + 5_000) : 0;
      // The move's end is where the widget is placed again.
      s.lookAgain = true;
    },
    state: () => ({ ...s }),
  };
}

export type WidgetHost = ReturnType<typeof createWidgetHost>;
