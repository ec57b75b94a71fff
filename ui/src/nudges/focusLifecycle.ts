// The focus session's lifecycle event, which the nudges listen for: a new
// session, a work block done and a break done, read from the state change.
import type { FocusSession } from '../tracker/focus/focusSession';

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
