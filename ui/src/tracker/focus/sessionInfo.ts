// The focus session as the other windows see it: the summary the tracker
// window's live snapshot carries to the dashboard and the widget, made from the
// session its popup writes into the developer controls' session slot.
import { FOCUS_TEMPLATES, type FocusTemplate } from './templates';
import { countdown, sessionInBreak, type FocusSession, type SessionState } from './focusSession';

export interface FocusSessionInfo {
  sessionSeconds: number;
  totalSeconds: number;
  templateId: string;
  workDurationSeconds: number | null;
  breakDurationSeconds: number | null;
  focusElapsedSeconds: number;
  breakElapsedSeconds: number;
  blockCountdownSeconds: number | null;
  progress: number;
  templateName: string;
  templateColor: string;
  sessionState: SessionState;
  isActive: boolean;
}

const clamp01 = (v: number) => Math.min(1, Math.max(0, v));

/** The preset whose focus and break minutes these are, else "Custom focus". */
export function templateNameFor(template: Pick<FocusTemplate, 'workDuration' | 'breakDuration'>): string {
  const preset = FOCUS_TEMPLATES.find((p) => p.workDuration === template.workDuration && p.breakDuration === template.breakDuration);
  return preset ? preset.name : 'Custom focus';
}

export function focusSessionInfoOf(session: FocusSession, template: FocusTemplate, totalSeconds: number): FocusSessionInfo {
  const d = session.data;
  const inBreak = sessionInBreak(session);
  const planned = d.plannedWorkDuration;
  const plannedBreak = d.plannedBreakDuration;
  const focusProgress = planned ? clamp01(session.workElapsed / planned) : 0;
  const breakProgress = plannedBreak ? clamp01(session.breakElapsed / (plannedBreak + session.breakExtension)) : 0;
  return {
    sessionSeconds: session.clockSeconds,
    totalSeconds: Math.max(0, Math.floor(totalSeconds)),
    templateId: d.templateId,
    workDurationSeconds: planned,
    breakDurationSeconds: plannedBreak == null ? null : plannedBreak + session.breakExtension,
    focusElapsedSeconds: session.workElapsed,
    breakElapsedSeconds: session.breakElapsed,
    blockCountdownSeconds: countdown(session),
    progress: inBreak ? breakProgress : focusProgress,
    templateName: templateNameFor(template),
    templateColor: template.color,
    sessionState: d.sessionState,
    isActive: d.sessionState !== 'idle',
  };
}

export function sameSessionInfo(a: FocusSessionInfo | null | undefined, b: FocusSessionInfo | null | undefined): boolean {
  if (!a || !b) return a === b;
  return (Object.keys(a) as (keyof FocusSessionInfo)[]).every((k) => a[k] === b[k]);
}
