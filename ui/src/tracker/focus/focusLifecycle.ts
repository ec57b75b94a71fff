// The focus session's lifecycle event, which the nudges listen for: a new
// session, a work block done, a break begun, a break done and the session's
// end, read from the state change.
import { countdown, type FocusSession, type SessionState } from './focusSession';

export const FOCUS_LIFECYCLE_EVENT = 'candle:focus-session-lifecycle';

export type FocusLifecycleType = 'session-start' | 'work-complete' | 'break-start' | 'break-complete' | 'session-stop';

export interface FocusLifecycleDetail {
  type: FocusLifecycleType;
  sessionState: SessionState;
  templateId: string;
  templateName: string;
  workDurationMinutes: number | null;
  breakDurationMinutes: number | null;
  blockNumber: number;
  totalSessionSeconds: number;
}

const minutes = (seconds: number | null) => (seconds == null ? null : Math.round(seconds / 60));

function lifecycleType(from: SessionState, to: SessionState, newEntry: boolean): FocusLifecycleType | null {
  if (to === 'idle') return from === 'idle' ? null : 'session-stop';
  if (to === 'work' && (from === 'idle' || newEntry)) return 'session-start';
  if (to === 'work_complete' && from === 'work') return 'work-complete';
  if (to === 'break' && from !== 'break' && from !== 'break_complete') return 'break-start';
  if (to === 'break_complete' && from === 'break') return 'break-complete';
  return null;
}

/** The event a change from one session to the next makes, if any. */
export function focusLifecycle(prev: FocusSession | null, next: FocusSession, templateName = ''): FocusLifecycleDetail | null {
  const from = prev?.data.sessionState ?? 'idle';
  const to = next.data.sessionState;
  if (from === to && prev?.entryId === next.entryId) return null;
  const type = lifecycleType(from, to, prev?.entryId !== next.entryId);
  if (!type) return null;
  const d = next.data;
  return {
    type,
    sessionState: to,
    templateId: d.templateId,
    templateName,
    workDurationMinutes: minutes(d.plannedWorkDuration),
    breakDurationMinutes: minutes(d.plannedBreakDuration),
    blockNumber: d.blockNumber,
    // The entry's clock, not work plus break: at a developer timer speed those run faster than it.
    totalSessionSeconds: Math.max(0, Math.round(next.clockSeconds)),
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

/**
 * When the running phase next needs the session's clock: its countdown and the entry's second it
 * was read at, and whether a finished phase waits for its automatic next step (taken a second or
 * a few after it ends). Kept without waking anyone: a hidden tracker window reads it to know
 * which second it must render at.
 */
export interface FocusDue {
  countdown: number | null;
  clockSeconds: number;
  completed: boolean;
}

let focusDue: FocusDue | null = null;
const dueWatchers = new Set<() => void>();
const sameDue = (a: FocusDue | null, b: FocusDue | null) =>
  a === b || (a !== null && b !== null && a.countdown === b.countdown && a.clockSeconds === b.clockSeconds && a.completed === b.completed);

export function noteFocusSession(s: FocusSession): void {
  const due = s.data.sessionState === 'idle' ? null : { countdown: countdown(s), clockSeconds: s.clockSeconds, completed: s.completedAt !== null };
  const moved = !sameDue(due, focusDue);
  focusDue = due;
  if (moved) for (const l of [...dueWatchers]) l();
  const next = { sessionState: s.data.sessionState, countdown: countdown(s), entryId: s.entryId };
  if (focusNow && focusNow.sessionState === next.sessionState && focusNow.countdown === next.countdown && focusNow.entryId === next.entryId) return;
  focusNow = next;
  for (const l of [...focusListeners]) l();
}

export const currentFocusSession = () => focusNow;

export const currentFocusDue = () => focusDue;

/** Calls `changed` when the focus session's next moment moves; answers the release. */
export function watchFocusDue(changed: () => void): () => void {
  dueWatchers.add(changed);
  return () => void dueWatchers.delete(changed);
}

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
