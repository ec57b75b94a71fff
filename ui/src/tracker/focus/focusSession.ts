// A focus session follows the running entry's live clock through work blocks
// and breaks. Pure: every step takes the clock and returns the next session.
//
//   work 25:00 ─ work_complete ─(1 s)─ break 5:00 ─ break_complete ─(5 s)─ work (block 2)
import type { FocusTemplate } from './templates';

export type SessionState = 'idle' | 'work' | 'work_complete' | 'break' | 'break_complete';

export interface FocusSessionData {
  templateId: string;
  plannedWorkDuration: number | null;
  plannedBreakDuration: number | null;
  actualWorkDuration: number;
  actualBreakDuration: number;
  winText: string;
  winCompleted: boolean;
  blockNumber: number;
  breaksSkipped: number;
  breaksTaken: number;
  sessionState: SessionState;
  autoLoopEnabled: boolean;
  blockStartTime: string | null;
  breakStartTime: string | null;
}

export interface FocusSession {
  data: FocusSessionData;
  entryId: string | null;
  workElapsed: number;
  breakElapsed: number;
  breakExtension: number;
  clockSeconds: number;
  completedAt: number | null;
}

export interface SessionClock {
  seconds: number;
  entryId: string | null;
  tracking: boolean;
  speed: number;
  now: string;
}

const AUTO_AFTER_WORK_S = 1;
const AUTO_AFTER_BREAK_S = 5;

export function createFocusSessionData(templateId: string, template: Pick<FocusTemplate, 'workDuration' | 'breakDuration'>): FocusSessionData {
  return {
    templateId,
    plannedWorkDuration: template.workDuration == null ? null : Math.round(template.workDuration * 60),
    plannedBreakDuration: template.breakDuration == null ? null : Math.round(template.breakDuration * 60),
    actualWorkDuration: 0,
    actualBreakDuration: 0,
    winText: '',
    winCompleted: false,
    blockNumber: 1,
    breaksSkipped: 0,
    breaksTaken: 0,
    sessionState: 'idle',
    autoLoopEnabled: template.workDuration != null,
    blockStartTime: null,
    breakStartTime: null,
  };
}

export function freshSession(templateId: string, template: Pick<FocusTemplate, 'workDuration' | 'breakDuration'>): FocusSession {
  return { data: createFocusSessionData(templateId, template), entryId: null, workElapsed: 0, breakElapsed: 0, breakExtension: 0, clockSeconds: 0, completedAt: null };
}

const inBreak = (s: FocusSession) => s.data.sessionState === 'break' || s.data.sessionState === 'break_complete';

export function countdown(s: FocusSession): number | null {
  if (inBreak(s)) {
    if (s.data.plannedBreakDuration == null) return null;
    return Math.max(0, s.data.plannedBreakDuration + s.breakExtension - s.breakElapsed);
  }
  if (s.data.plannedWorkDuration == null) return null;
  return Math.max(0, s.data.plannedWorkDuration - s.workElapsed);
}

function refresh(s: FocusSession): FocusSession {
  if (s.data.sessionState === 'idle') return s;
  const left = countdown(s);
  const brk = inBreak(s);
  if (left === 0) {
    return { ...s, completedAt: s.completedAt ?? s.clockSeconds, data: { ...s.data, sessionState: brk ? 'break_complete' : 'work_complete' } };
  }
  return { ...s, completedAt: null, data: { ...s.data, sessionState: brk ? 'break' : 'work' } };
}

function startBreak(s: FocusSession, now: string): FocusSession {
  if (inBreak(s) || s.data.sessionState === 'idle' || s.data.plannedBreakDuration == null) return s;
  return refresh({ ...s, breakElapsed: 0, breakExtension: 0, completedAt: null, data: { ...s.data, sessionState: 'break', breakStartTime: now, breaksTaken: s.data.breaksTaken + 1 } });
}

function returnToWork(s: FocusSession, now: string, skipped: boolean, forced: boolean): FocusSession {
  const planned = s.data.plannedWorkDuration;
  const newBlock = forced || (planned != null && s.workElapsed >= planned);
  const next: FocusSession = {
    ...s,
    workElapsed: newBlock ? 0 : s.workElapsed,
    breakElapsed: 0,
    breakExtension: 0,
    completedAt: null,
    data: {
      ...s.data,
      sessionState: 'work',
      blockNumber: newBlock ? s.data.blockNumber + 1 : s.data.blockNumber,
      blockStartTime: newBlock ? now : s.data.blockStartTime,
      breaksSkipped: s.data.breaksSkipped + (skipped ? 1 : 0),
      breakStartTime: null,
    },
  };
  return refresh(next);
}

const follows = (s: FocusSession, c: SessionClock) => c.tracking && s.data.sessionState !== 'idle' && c.entryId === s.entryId;

export function tick(s: FocusSession, c: SessionClock): FocusSession {
  if (!follows(s, c) || c.seconds <= s.clockSeconds) return s;
  const n = (c.seconds - s.clockSeconds) * Math.max(1, c.speed);
  let next: FocusSession = inBreak(s)
    ? { ...s, clockSeconds: c.seconds, breakElapsed: s.breakElapsed + n, data: { ...s.data, actualBreakDuration: s.data.actualBreakDuration + n } }
    : { ...s, clockSeconds: c.seconds, workElapsed: s.workElapsed + n, data: { ...s.data, actualWorkDuration: s.data.actualWorkDuration + n } };
  if (next.completedAt !== null) {
    const since = next.clockSeconds - next.completedAt;
    if (next.data.sessionState === 'work_complete' && since >= AUTO_AFTER_WORK_S) next = startBreak(next, c.now);
    else if (next.data.sessionState === 'break_complete' && since >= AUTO_AFTER_BREAK_S) next = returnToWork(next, c.now, false, true);
  }
  return refresh(next);
}

export type FocusAction =
  | { type: 'start'; clock: SessionClock; template: FocusTemplate; winText?: string }
  | { type: 'stop' }
  | { type: 'toggle-win' }
  | { type: 'configure'; template: Pick<FocusTemplate, 'id' | 'workDuration' | 'breakDuration'>; resetBreakExtension?: boolean }
  | { type: 'tick'; clock: SessionClock }
  | { type: 'break'; clock: SessionClock }
  | { type: 'next'; clock: SessionClock }
  | { type: 'resume'; clock: SessionClock }
  | { type: 'extend'; clock: SessionClock; minutes: number };

export function focusSessionReducer(s: FocusSession, a: FocusAction): FocusSession {
  switch (a.type) {
    case 'start': {
      if (!a.clock.tracking) return s;
      const fresh = freshSession(a.template.id, a.template);
      return { ...fresh, entryId: a.clock.entryId, clockSeconds: a.clock.seconds, data: { ...fresh.data, sessionState: 'work', winText: a.winText ?? '', blockStartTime: a.clock.now } };
    }
    case 'stop':
      return { ...s, completedAt: null, data: { ...s.data, sessionState: 'idle', blockStartTime: null, breakStartTime: null } };
    case 'toggle-win':
      return { ...s, data: { ...s.data, winCompleted: !s.data.winCompleted } };
    case 'configure': {
      if (s.data.sessionState === 'idle') return { ...freshSession(a.template.id, a.template), entryId: s.entryId };
      const fresh = createFocusSessionData(a.template.id, a.template);
      const breakChanged = fresh.plannedBreakDuration !== s.data.plannedBreakDuration;
      return refresh({
        ...s,
        breakExtension: a.resetBreakExtension || breakChanged ? 0 : s.breakExtension,
        data: { ...s.data, templateId: a.template.id, plannedWorkDuration: fresh.plannedWorkDuration, plannedBreakDuration: fresh.plannedBreakDuration },
      });
    }
    case 'tick':
      return tick(s, a.clock);
    default: {
      if (!follows(s, a.clock)) return s;
      const t = tick(s, a.clock);
      if (a.type === 'break') return startBreak(t, a.clock.now);
      if (a.type === 'next') return returnToWork(t, a.clock.now, false, true);
      if (a.type === 'resume') return inBreak(t) ? returnToWork(t, a.clock.now, true, false) : t;
      if (!inBreak(t) || !(a.minutes > 0) || !Number.isFinite(a.minutes)) return t;
      const planned = t.data.plannedBreakDuration ?? 0;
      const extension = Math.max(t.breakElapsed - planned, t.breakExtension) + Math.round(a.minutes * 60);
      return refresh({ ...t, breakExtension: extension, completedAt: null, data: { ...t.data, sessionState: 'break' } });
    }
  }
}

/** Whether changing the current phase to the template's durations would end it at once. */
export function requiresConfirmation(s: FocusSession, template: Pick<FocusTemplate, 'workDuration' | 'breakDuration'>, ignoreExtension = false): boolean {
  if (s.data.sessionState === 'idle') return false;
  const brk = inBreak(s);
  const minutes = brk ? template.breakDuration : template.workDuration;
  if (minutes == null) return false;
  const elapsed = brk ? s.breakElapsed : s.workElapsed;
  let seconds = Math.round(minutes * 60);
  if (brk && !ignoreExtension && seconds === s.data.plannedBreakDuration) seconds += s.breakExtension;
  return elapsed > 0 && seconds <= elapsed;
}

export const sessionInBreak = inBreak;
