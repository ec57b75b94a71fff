// Receiving events only from the windows that may send them. The shell stamps
// every event a window sends with that window's label (the page cannot choose
// it); events of the backend itself (tray, global shortcut) carry none.
import { listen, type EventHandler, type EventMeta, type Unlisten } from './bridge';

/** The windows of this application. */
export const OWN_WINDOWS = ['main', 'mini', 'dashboard'] as const;
/** The widget window: the only sender of widget messages. */
export const WIDGET_WINDOW = 'mini';

export interface SenderRule {
  /** Window labels whose events are taken. */
  windows: readonly string[];
  /** Whether events of the backend itself are taken too. */
  backend?: boolean;
}

/** Widget messages (`widget:…`) come from the widget window only. */
export const FROM_WIDGET: SenderRule = { windows: [WIDGET_WINDOW] };
/** Tracking requests come from our own windows, or from the backend's tray and shortcut. */
export const FROM_OWN_WINDOWS: SenderRule = { windows: OWN_WINDOWS, backend: true };

/** Events of the backend itself (quit, window hidden, tray, power, input signals, the sign-in listener's redirect). */
export const FROM_BACKEND: SenderRule = { windows: [], backend: true };
/** Requests only our own windows make (dashboard navigation, sign-out, popup size). */
export const FROM_APP_WINDOWS: SenderRule = { windows: OWN_WINDOWS };
/** The tracker window's fan-out (live snapshot, active project, update status). */
export const FROM_TRACKER_WINDOW: SenderRule = { windows: ['main'] };

/** The label of the window that sent an event, or null for the backend (or no stamp at all). */
export function eventSource(meta: unknown): string | null {
  if (!meta || typeof meta !== 'object') return null;
  const source = (meta as Partial<EventMeta>).source;
  return typeof source === 'string' ? source : null;
}

/** Whether the rule takes an event with this stamp. An unstamped event counts as the backend's. */
export function senderAllowed(meta: unknown, rule: SenderRule): boolean {
  const source = eventSource(meta);
  if (source === null) return rule.backend === true;
  return rule.windows.includes(source);
}

/**
 * Wraps a handler so that it sees only events the rule takes; the others are
 * dropped with a console warning naming the sender.
 */
export function fromSenders(rule: SenderRule, handler: EventHandler): EventHandler {
  return (payload, meta) => {
    if (!senderAllowed(meta, rule)) {
      const source = eventSource(meta);
      console.warn(`[bridge] ignored ${meta?.event ?? 'an event'} from ${source === null ? 'the backend' : `window "${source}"`}`);
      return;
    }
    handler(payload, meta);
  };
}

/** `listen`, taking only the events the rule allows. */
export function listenFrom(event: string, rule: SenderRule, handler: EventHandler): Promise<Unlisten> {
  return listen(event, fromSenders(rule, handler));
}
