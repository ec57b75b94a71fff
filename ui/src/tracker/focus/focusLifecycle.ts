// The focus session's lifecycle event, which the nudges listen for: a new
// session, a work block done and a break done, read from the state change.
import { countdown, type FocusSession } from './focusSession';

export const FOCUS_LIFECYCLE_EVENT = 'candle:focus-session-lifecycle';

export interface FocusLifecycleDetail {
  type: 'session-start' | 'work-complete' | 'break-complete';
  workDurationMinutes: number | null;
  templateId: string;
  blockNumber: number;
  totalSessionSeconds: number;
}

/** The event a change from one session to the next makes, if any. */
export function focusLifecycle(prev: FocusSession | null, next: FocusSession): FocusLifecycleDetail | null {
  const from = prev?.data.sessionState ?? 'idle';
  const to = next.data.sessionState;
  if (from === to && prev?.entryId === next.entryId) return null;
  const type = to === 'work' && (from === 'idle' || prev?.entryId !== next.entryId) ? 'session-start'
    : to === 'work_complete' && from === 'work' ? 'work-complete'
    : to === 'break_complete' && from === 'break' ? 'break-complete'
    : null;
  if (!type) return null;
  const d = next.data;
  return {
    type,
    workDurationMinutes: d.plannedWorkDuration == null ? null : Math.round(d.plannedWorkDuration / 60),
    templateId: d.templateId,
    blockNumber: d.blockNumber,
    totalSessionSeconds: Math.max(0, Math.round(d.actualWorkDuration + d.actualBreakDuration)),
  };
}

export function dispatchFocusLifecycle(detail: FocusLifecycleDetail): void {
  window.dispatchEvent(new CustomEvent(FOCUS_LIFECYCLE_EVENT, { detail }));
}

// --- the session as it stands -------------------------------------------------------------------
// The focus session lives beside the popup; the coach reads its break countdown from here.
export interface FocusSessionNow {
  sessionState: string;
  countdown: number | null;
  entryId: string | null;
}

let focusNow: FocusSessionNow | null = null;
const focusListeners = new Set<() => void>();

export function noteFocusSession(s: FocusSession): void {
  const next = { sessionState: s.data.sessionState, countdown: countdown(s), entryId: s.entryId };
  if (focusNow && focusNow.sessionState === next.sessionState && focusNow.countdown === next.countdown && focusNow.entryId === next.entryId) return;
  focusNow = next;
  for (const l of [...focusListeners]) l();
}

export const currentFocusSession = () => focusNow;

export function subscribeFocusSession(listener: () => void): () => void {
  focusListeners.add(listener);
  return () => focusListeners.delete(listener);
}

// --- the break-over line ------------------------------------------------------------------------
/** The "+10 min" line of a finished break, withdrawn from the widget once the break is left. */
export function createBreakOverLine(cancel: (messageId: string) => void) {
  let id: string | null = null;
  return {
    remember(messageId: string) {
      id = messageId;
    },
    /** The focus session in "break" or "break_complete", or not. */
    onBreakChange(inBreak: boolean) {
      if (inBreak || !id) return;
      cancel(id);
      id = null;
    },
    current: () => id,
  };
}
