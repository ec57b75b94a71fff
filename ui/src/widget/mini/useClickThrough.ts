// The region poll of the widget window: measure the shapes, read the cursor,
// and make the window take or ignore the pointer. It asks every 90 ms while the
// pointer is over the widget and less often the farther and stiller it is; a
// pointer at rest away from it is not asked after at all: the shell tells of
// its next move ("desktop:pointer-moved"), and a change of the widget's own
// layout (a card, a chip) reads it once more.
import { LEAVING_LAYER } from './LayerFade';
import { useEffect, useRef } from 'react';
import { FROM_BACKEND, invoke, listenFrom, type Unlisten } from '../../kit/shell';
import { WIDGET_EVENTS } from '../../kit/notices/widgetMessages';
import { shellTransport } from '../protocol/transport';
import { FAST_POLL_MS, nextPollDelay, RESTING_READINGS } from './pollPace';
import { bridgeRect, initialTracker, scaleRegions, trackerStep, type RegionName, type Rect, type Region } from './regions';
import { viewTop } from './wholeRepaint';

/** The window moves only by a side move (which holds the regions) or a monitor change. */
const POSITION_REFRESH_MS = 5_000;
const POINTER_MOVED = 'desktop:pointer-moved';

export interface ClickThroughDeps {
  root: React.RefObject<HTMLElement | null>;
  /** Moving or a drag began less than 2,000 ms ago. */
  holdRegions: () => boolean;
  onInside: (inside: boolean) => void;
  onRegions: (regions: Region[]) => void;
}

/** Where the element lies in the window (logical pixels): the view may start below the window's top. */
function rectOf(root: HTMLElement, selector: string): Rect | null {
  const el = root.querySelector(selector);
  if (!el) return null;
  const r = el.getBoundingClientRect();
  return { x: r.left, y: r.top + viewTop(), width: r.width, height: r.height };
}

/**
 * The candle as drawn: its button and the pictures in it, whose wick and lit flame rise above the
 * button's box (the button's hit area reaches up over them too, mini.css).
 */
function drawnRectOf(root: HTMLElement, selector: string): Rect | null {
  const el = root.querySelector(selector);
  if (!el) return null;
  const box = el.getBoundingClientRect();
  let { left, top } = box;
  let right = box.left + box.width;
  let bottom = box.top + box.height;
  for (const part of el.querySelectorAll('*')) {
    const r = part.getBoundingClientRect();
    if (!(r.width > 0 && r.height > 0)) continue;
    left = Math.min(left, r.left);
    top = Math.min(top, r.top);
    right = Math.max(right, r.left + r.width);
    bottom = Math.max(bottom, r.top + r.height);
  }
  return { x: left, y: top + viewTop(), width: right - left, height: bottom - top };
}

/** The widget's shapes in the window's logical pixels: candle, pill bar, the top-most open layer and the bridge to it. */
export function measureShapes(root: HTMLElement): { name: RegionName; rect: Rect | null }[] {
  const capsule = rectOf(root, '[data-region="capsule"]');
  const layers: RegionName[] = ['note', 'menu', 'popover'];
  // A layer on its way out (LayerFade) is no shape of the widget's.
  const top = layers.map((name) => ({ name, rect: rectOf(root, `[data-region="${name}"]:not(.${LEAVING_LAYER} *)`) })).find((l) => l.rect);
  return [
    { name: 'candle', rect: drawnRectOf(root, '[data-region="candle"]') },
    { name: 'capsule', rect: capsule },
    ...(top ? [top, { name: 'bridge' as const, rect: bridgeRect(top.rect, capsule) }] : []),
  ];
}

export function useClickThrough({ root, holdRegions, onInside, onRegions }: ClickThroughDeps) {
  const deps = useRef({ holdRegions, onInside, onRegions });
  deps.current = { holdRegions, onInside, onRegions };
  useEffect(() => {
    let state = initialTracker();
    let position: { x: number; y: number } | null = null;
    let positionAt = 0;
    let still = 0;
    let timer: ReturnType<typeof setTimeout> | null = null;
    let dueAt = 0;
    let stopped = false;
    // At rest: no reading is due until the shell tells of a move (or the page changes).
    let resting = false;
    // Whether the shell can tell of pointer moves; the poll goes on where it cannot.
    let told = true;
    // Hidden (the widget switched off): nothing is read until the page shows again.
    let paused = false;
    const schedule = (ms: number) => {
      if (timer) clearTimeout(timer);
      resting = false;
      paused = false;
      dueAt = Date.now() + ms;
      timer = stopped ? null : setTimeout(() => void tick(), ms);
    };
    // Resting starts before the shell is asked: a move it tells of meanwhile still counts.
    const rest = async (): Promise<boolean> => {
      if (!told) return false;
      if (timer) clearTimeout(timer);
      timer = null;
      resting = true;
      told = (await invoke<boolean>('plugin:window|watch_pointer_motion', { label: 'mini' }).catch(() => false)) === true;
      return told && !stopped;
    };
    const tick = async () => {
      timer = null;
      const dpr = window.devicePixelRatio || 1;
      const held = deps.current.holdRegions();
      // A press that may become a swipe keeps the pointer until it is released.
      if (!root.current || (state.inside && held)) return schedule(FAST_POLL_MS);
      const now = Date.now();
      const visible = document.visibilityState === 'visible';
      try {
        let cursor: { x: number; y: number } | null = null;
        if (visible) {
          if (!position || now - positionAt > POSITION_REFRESH_MS || held) {
            position = await invoke<{ x: number; y: number }>('plugin:window|outer_position', { label: 'mini' });
            positionAt = now;
          }
          const c = await invoke<{ x: number; y: number }>('plugin:window|cursor_position');
          cursor = { x: c.x - position.x, y: c.y - position.y };
        }
        const last = state.lastCursor;
        still = cursor && last && cursor.x === last.x && cursor.y === last.y ? Math.min(still + 1, RESTING_READINGS) : 0;
        const regions = root.current ? scaleRegions(measureShapes(root.current), dpr) : [];
        const r = trackerStep(state, { now, visible, cursor, regions, holdRegions: held });
        state = r.state;
        const e = r.effects;
        // The shapes go with every change: while the window ignores the pointer they still take it,
        // so a press on a card that came up since the last reading is not lost to the window below.
        if (e.setTakesPointer !== undefined || e.publishRegions) {
          const shapes = state.regions.map(({ x, y, width, height }) => ({ x, y, width, height }));
          await invoke('plugin:window|set_ignore_cursor_events', { label: 'mini', value: !state.inside, regions: shapes });
        }
        if (e.publishRegions) deps.current.onRegions(e.publishRegions);
        if (e.reportCursor) {
          deps.current.onInside(e.reportCursor.inside);
          void shellTransport.emitTo('main', WIDGET_EVENTS.cursor, e.reportCursor).catch(() => undefined);
        }
        const inside = state.inside || state.outsideSince !== null;
        // Away and still for some ten seconds: wait for the shell's word instead of asking.
        if (visible && !inside && !held && cursor && still >= RESTING_READINGS && (await rest())) return;
        // The hidden reading above let go of the pointer and emptied the regions; the next is due once shown.
        if (!visible && !stopped && document.visibilityState !== 'visible') {
          paused = true;
          return;
        }
        schedule(nextPollDelay({ visible, inside, held, cursor, regions: state.regions, stillReadings: still, dpr }));
      } catch {
        // The next reading tries again.
        schedule(FAST_POLL_MS);
      }
    };
    // Shown again, or a pointer event here (the window takes the pointer): read at once.
    const soon = () => {
      if (paused || resting || (timer && dueAt - Date.now() > FAST_POLL_MS)) schedule(0);
    };
    // The pointer moved somewhere, or the widget's layout changed under a still pointer.
    const moved = () => {
      if (resting) schedule(0);
    };
    const release: Promise<Unlisten> = listenFrom(POINTER_MOVED, FROM_BACKEND, moved).catch(() => () => undefined);
    // A card or chip that came or went is measured at once, the pointer resting or not.
    const layout = typeof MutationObserver === 'undefined' ? null : new MutationObserver(() => (paused ? undefined : soon()));
    if (root.current) layout?.observe(root.current, { childList: true, subtree: true });
    document.addEventListener('visibilitychange', soon);
    window.addEventListener('pointermove', soon, { passive: true });
    schedule(0);
    return () => {
      stopped = true;
      if (timer) clearTimeout(timer);
      layout?.disconnect();
      void release.then((u) => u());
      document.removeEventListener('visibilitychange', soon);
      window.removeEventListener('pointermove', soon);
    };
  }, [root]);
}
