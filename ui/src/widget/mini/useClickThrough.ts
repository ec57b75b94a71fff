// The 90 ms region poll of the widget window: measure the shapes, read the
// cursor, and make the window take or ignore the pointer.
import { useEffect, useRef } from 'react';
import { invoke } from '../../shell';
import { WIDGET_EVENTS } from '../protocol/messages';
import { shellTransport } from '../protocol/transport';
import { bridgeRect, initialTracker, scaleRegions, trackerStep, type RegionName, type Rect, type Region } from './regions';

const POLL_MS = 90;
const POSITION_REFRESH_MS = 2_000;

export interface ClickThroughDeps {
  root: React.RefObject<HTMLElement | null>;
  /** Moving or a drag began less than 2,000 ms ago. */
  holdRegions: () => boolean;
  onInside: (inside: boolean) => void;
  onRegions: (regions: Region[]) => void;
}

function rectOf(root: HTMLElement, selector: string): Rect | null {
  const el = root.querySelector(selector);
  if (!el) return null;
  const r = el.getBoundingClientRect();
  return { x: r.left, y: r.top, width: r.width, height: r.height };
}

/** The widget's shapes in client pixels: candle, pill bar, the top-most open layer and the bridge to it. */
export function measureShapes(root: HTMLElement): { name: RegionName; rect: Rect | null }[] {
  const capsule = rectOf(root, '[data-region="capsule"]');
  const layers: RegionName[] = ['note', 'menu', 'popover'];
  const top = layers.map((name) => ({ name, rect: rectOf(root, `[data-region="${name}"]`) })).find((l) => l.rect);
  return [
    { name: 'candle', rect: rectOf(root, '[data-region="candle"]') },
    { name: 'capsule', rect: capsule },
    ...(top ? [top, { name: 'bridge' as const, rect: bridgeRect(top.rect, capsule) }] : []),
  ];
}

export function useClickThrough({ root, holdRegions, onInside, onRegions }: ClickThroughDeps) {
  const deps = useRef({ holdRegions, onInside, onRegions });
  deps.current = { holdRegions, onInside, onRegions };
  useEffect(() => {
    let state = initialTracker();
    let busy = false;
    let position: { x: number; y: number } | null = null;
    let positionAt = 0;
    const tick = async () => {
      // A press that may become a swipe keeps the pointer until it is released.
      if (busy || !root.current || (state.inside && deps.current.holdRegions())) return;
      busy = true;
      try {
        const now = Date.now();
        const visible = document.visibilityState === 'visible';
        let cursor: { x: number; y: number } | null = null;
        if (visible) {
          if (!position || now - positionAt > POSITION_REFRESH_MS || deps.current.holdRegions()) {
            position = await invoke<{ x: number; y: number }>('plugin:window|outer_position', { label: 'mini' });
            positionAt = now;
          }
          const c = await invoke<{ x: number; y: number }>('plugin:window|cursor_position');
          cursor = { x: c.x - position.x, y: c.y - position.y };
        }
        const regions = scaleRegions(measureShapes(root.current), window.devicePixelRatio || 1);
        const r = trackerStep(state, { now, visible, cursor, regions, holdRegions: deps.current.holdRegions() });
        state = r.state;
        const e = r.effects;
        if (e.setTakesPointer !== undefined) await invoke('plugin:window|set_ignore_cursor_events', { label: 'mini', value: !e.setTakesPointer });
        if (e.publishRegions) deps.current.onRegions(e.publishRegions);
        if (e.reportCursor) {
          deps.current.onInside(e.reportCursor.inside);
          void shellTransport.emitTo('main', WIDGET_EVENTS.cursor, e.reportCursor).catch(() => undefined);
        }
      } catch {
        // The next tick tries again.
      } finally {
        busy = false;
      }
    };
    const timer = setInterval(() => void tick(), POLL_MS);
    return () => clearInterval(timer);
  }, [root]);
}
