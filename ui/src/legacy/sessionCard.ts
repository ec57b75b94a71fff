// The sidebar's session card: its status, project label, clock and progress,
// from the running entry, the focus template and the focus session.
import { findFocusTemplate, type FocusTemplate } from '../tracker/focusSessions';
import { finiteOr } from '../kit/services/finite';

export const SESSION_CARD_COLOR = '#c77d4c';
const MIN_WORK_SECONDS = 60;

/** What the tracker window says of the focus session, read defensively (other windows mirror it). */
export interface FocusInfo {
  active: boolean;
  paused: boolean;
  onBreak: boolean;
  countdownSeconds: number | null;
  progress: number | null;
}


export function readFocusInfo(info: unknown): FocusInfo | null {
  if (!info || typeof info !== 'object') return null;
  const o = info as Record<string, unknown>;
  const state = typeof o.state === 'string' ? o.state : typeof o.sessionState === 'string' ? o.sessionState : '';
  return {
    active: state !== '' && state !== 'idle',
    paused: o.isPaused === true || o.paused === true || state === 'paused',
    onBreak: state === 'break' || state === 'break_complete',
    countdownSeconds: finiteOr(o.countdownSeconds, null) ?? finiteOr(o.remainingSeconds, null) ?? finiteOr(o.countdown, null),
    progress: finiteOr(o.progress, null),
  };
}

export interface SessionCardInput {
  isTracking: boolean;
  entryType: string | null | undefined;
  templateBreakActive: boolean;
  templateId: string | null | undefined;
  focus: FocusInfo | null;
  sessionSeconds: number;
  totalSeconds: number;
  dailyGoalHours: number;
}

export interface SessionCardView {
  shown: boolean;
  status: 'Break Session' | 'Session Paused' | 'Session Active';
  label: string;
  /** Seconds for the clock, or the text shown instead when not tracking. */
  clock: number | string;
  /** 0..1 */
  progress: number;
  color: string;
}

const clamp01 = (n: number) => Math.min(1, Math.max(0, Number.isFinite(n) ? n : 0));

function templateLabel(t: FocusTemplate | undefined): string {
  if (!t) return 'Freeform';
  return t.name === 'Deep Work' ? 'Deepwork' : t.name;
}

export function sessionCardView(i: SessionCardInput): SessionCardView {
  const template = findFocusTemplate(i.templateId);
  const onBreak = i.entryType === 'break' || i.templateBreakActive || Boolean(i.focus?.onBreak);
  const workSeconds = template?.workDuration != null ? Math.max(MIN_WORK_SECONDS, template.workDuration * 60) : null;
  let clock: number | string;
  if (!i.isTracking) clock = template?.shortLabel || 'Freeform';
  else if (i.focus?.countdownSeconds != null) clock = Math.max(0, i.focus.countdownSeconds);
  else if (workSeconds !== null) clock = Math.max(0, workSeconds - i.sessionSeconds);
  else clock = i.sessionSeconds;
  let progress: number;
  if (i.focus?.progress != null) progress = i.focus.progress;
  else if (workSeconds !== null) progress = i.sessionSeconds / workSeconds;
  else progress = i.dailyGoalHours > 0 ? i.totalSeconds / (i.dailyGoalHours * 3600) : 0;
  return {
    shown: i.isTracking || Boolean(i.focus?.active),
    status: onBreak ? 'Break Session' : i.focus?.paused ? 'Session Paused' : 'Session Active',
    label: onBreak ? 'Break' : templateLabel(template),
    clock,
    progress: clamp01(progress),
    color: template?.color || SESSION_CARD_COLOR,
  };
}

/** "1:02:03" from an hour on, else "02:03". */
export function clockText(seconds: number): string {
  const s = Math.max(0, Math.floor(seconds));
  const h = Math.floor(s / 3600);
  const mm = String(Math.floor((s % 3600) / 60)).padStart(2, '0');
  const ss = String(s % 60).padStart(2, '0');
  return h > 0 ? `${h}:${mm}:${ss}` : `${mm}:${ss}`;
}

/** The session time as hours, minutes and seconds: "0:12:05". */
export function sessionTimeText(seconds: number): string {
  const s = Math.max(0, Math.floor(Number.isFinite(seconds) ? seconds : 0));
  return `${Math.floor(s / 3600)}:${String(Math.floor((s % 3600) / 60)).padStart(2, '0')}:${String(s % 60).padStart(2, '0')}`;
}
