// Project check-ins: whether they are on and how often, the per-day schedule on
// work seconds, the question, the record of asks per day, and matching answers
// to their prompt.
import { formatTime, type TimeFormat } from './timeFormat';
import { readStored, writeStored } from './webStorage';
import { finiteOr } from './finite';

export const DEFAULT_CHECKIN_INTERVAL_MINUTES = 15;
export const MIN_CHECKIN_INTERVAL_MINUTES = 5;
export const MAX_CHECKIN_INTERVAL_MINUTES = 240;
export const CHECKINS_DEFAULT_ON = true;
const GRACE_S = 120;
const JUMP_S = 300;
const DROP_S = 60;

export type CheckinSource = 'no-profile' | 'explicit' | 'legacy-on' | 'legacy-opt-out' | 'default-on';
export interface CheckinConfig {
  enabled: boolean;
  intervalMinutes: number;
  source: CheckinSource;
}

export function clampCheckinInterval(value: unknown): number {
  const n = typeof value === 'number' ? value : Number(value);
  if (!Number.isFinite(n) || n === 0) return DEFAULT_CHECKIN_INTERVAL_MINUTES;
  return Math.min(MAX_CHECKIN_INTERVAL_MINUTES, Math.max(MIN_CHECKIN_INTERVAL_MINUTES, Math.round(n)));
}

export const CHECKIN_SUPPRESS_KEY = 'candle:project-checkin-suppress';
export const checkinChoiceKey = (userId: string) => `vantory:checkin-choice:${userId}`;

export function readCheckinSuppressions(): Record<string, boolean> {
  try {
    const v = JSON.parse(readStored(CHECKIN_SUPPRESS_KEY) ?? '{}');
    return v && typeof v === 'object' && !Array.isArray(v) ? (v as Record<string, boolean>) : {};
  } catch {
    return {};
  }
}

/** Switches check-ins off for one project (a desktop notification's "project-suppress"). */
export function suppressCheckinsFor(projectId: string): void {
  writeStored(CHECKIN_SUPPRESS_KEY, JSON.stringify({ ...readCheckinSuppressions(), [projectId]: true }));
}

export const hasCheckinChoice = (userId: string) => readStored(checkinChoiceKey(userId)) !== null;
export const setCheckinChoice = (userId: string, on: boolean) => writeStored(checkinChoiceKey(userId), on ? '1' : '0');

export function resolveCheckinConfig(
  profile: Record<string, unknown> | null | undefined,
  { legacyOptOut, choiceMirror, defaultOn = CHECKINS_DEFAULT_ON, projectIds }: { legacyOptOut: Record<string, boolean>; choiceMirror: boolean; defaultOn?: boolean; projectIds?: string[] },
): CheckinConfig {
  if (!profile) return { enabled: false, intervalMinutes: DEFAULT_CHECKIN_INTERVAL_MINUTES, source: 'no-profile' };
  const interval = clampCheckinInterval(profile.project_check_in_interval_minutes);
  const flag = profile.project_check_in_enabled === true || profile.project_check_in_enabled === 1;
  if (profile.project_check_in_choice_at || choiceMirror) return { enabled: flag, intervalMinutes: interval, source: 'explicit' };
  if (flag) return { enabled: true, intervalMinutes: interval, source: 'legacy-on' };
  const optedOut = projectIds ? projectIds.some((id) => legacyOptOut[id] === true) : Object.values(legacyOptOut).some((v) => v === true);
  if (optedOut) return { enabled: false, intervalMinutes: interval, source: 'legacy-opt-out' };
  if (defaultOn) return { enabled: true, intervalMinutes: DEFAULT_CHECKIN_INTERVAL_MINUTES, source: 'default-on' };
  return { enabled: false, intervalMinutes: interval, source: 'legacy-opt-out' };
}

export interface CheckinState {
  dateKey: string;
  askedAtWorkSeconds: number;
  intervalSeconds: number;
  lastAskAtMs: number | null;
  startedAtMs: number | null;
}

export function parseCheckinState(value: unknown): CheckinState | null {
  if (!value || typeof value !== 'object') return null;
  const v = value as Record<string, unknown>;
  if (typeof v.dateKey !== 'string' || !/^\d{4}-\d{2}-\d{2}$/.test(v.dateKey)) return null;
  if (typeof v.askedAtWorkSeconds !== 'number' || !Number.isFinite(v.askedAtWorkSeconds)) return null;
  if (typeof v.intervalSeconds !== 'number' || !Number.isFinite(v.intervalSeconds)) return null;
  return { dateKey: v.dateKey, askedAtWorkSeconds: Math.max(0, v.askedAtWorkSeconds), intervalSeconds: v.intervalSeconds, lastAskAtMs: finiteOr(v.lastAskAtMs, null), startedAtMs: finiteOr(v.startedAtMs, null) };
}

export interface CheckinStep {
  dateKey: string | null;
  workSeconds: number;
  intervalSeconds: number;
  nowMs: number;
  sessionStartMs: number | null;
  lastWorkSeconds: number | null;
  /** Start of the local day of dateKey, to tell whether the session started today. */
  dayStartMs?: number;
}

/**
 *   w = today's work seconds, s = the interval, asked-at = work seconds of the last ask
 *   w − asked-at < s            → no question yet
 *   first step or a jump > 300 → wait 120 s of work at the least
 *   otherwise                   → ask, since the last ask
 */
export function nextCheckinDue(state: CheckinState | null, step: CheckinStep): { state: CheckinState | null; fire: null | { sinceMs: number; dueAtWorkSeconds: number } } {
  const w = Math.max(0, step.workSeconds);
  const s = step.intervalSeconds;
  if (!(s > 0) || !step.dateKey) return { state, fire: null };
  if (!state || state.dateKey !== step.dateKey) {
    const dayStart = step.dayStartMs ?? -Infinity;
    const sessionToday = step.sessionStartMs !== null && step.sessionStartMs >= dayStart && step.sessionStartMs <= step.nowMs;
    return {
      state: {
        dateKey: step.dateKey,
        askedAtWorkSeconds: w < s ? 0 : Math.max(Math.floor(w / s) * s, w + GRACE_S - s),
        intervalSeconds: s,
        lastAskAtMs: null,
        startedAtMs: sessionToday ? step.sessionStartMs : step.nowMs,
      },
      fire: null,
    };
  }
  let next = { ...state };
  if (next.intervalSeconds !== s) {
    next.intervalSeconds = s;
    next.askedAtWorkSeconds = Math.max(next.askedAtWorkSeconds, Math.min(w, w + GRACE_S - s));
  }
  const d = step.lastWorkSeconds;
  if (d !== null && w > 0 && d - w > DROP_S) next.askedAtWorkSeconds = Math.max(0, next.askedAtWorkSeconds - (d - w));
  if (w - next.askedAtWorkSeconds < s) return { state: next, fire: null };
  if (d === null || w - d > Math.min(s, JUMP_S)) {
    next.askedAtWorkSeconds = Math.max(next.askedAtWorkSeconds, w + GRACE_S - s);
    return { state: next, fire: null };
  }
  const sinceMs = Math.min(next.lastAskAtMs ?? next.startedAtMs ?? step.nowMs - s * 1000, step.nowMs);
  next = { ...next, askedAtWorkSeconds: w, lastAskAtMs: step.nowMs };
  return { state: next, fire: { sinceMs, dueAtWorkSeconds: w } };
}

export function checkinQuestion(atMs: number, format: TimeFormat | string): string {
  return `What did you do since ${formatTime(atMs, format)}?`;
}

export type AskOutcome = 'asked' | 'noted' | 'skipped' | 'missed';
export interface AskRecord {
  id: string;
  askedAtMs: number;
  sinceMs: number;
  outcome: AskOutcome;
  expiresAtMs?: number;
  messageId?: string;
}

const OUTCOMES: AskOutcome[] = ['asked', 'noted', 'skipped', 'missed'];
export const ASKS_PER_DAY = 200;

export function parseAsks(value: unknown, nowMs: number): AskRecord[] {
  if (!Array.isArray(value)) return [];
  const out: AskRecord[] = [];
  for (const item of value) {
    if (!item || typeof item !== 'object') continue;
    const a = item as Record<string, unknown>;
    if (typeof a.id !== 'string' || !Number.isFinite(a.askedAtMs) || !Number.isFinite(a.sinceMs) || !OUTCOMES.includes(a.outcome as AskOutcome)) continue;
    const rec: AskRecord = { id: a.id, askedAtMs: a.askedAtMs as number, sinceMs: a.sinceMs as number, outcome: a.outcome as AskOutcome };
    if (Number.isFinite(a.expiresAtMs)) rec.expiresAtMs = a.expiresAtMs as number;
    if (typeof a.messageId === 'string') rec.messageId = a.messageId;
    const expiry = rec.expiresAtMs ?? rec.askedAtMs + 15 * 60_000;
    if (rec.outcome === 'asked' && expiry < nowMs) rec.outcome = 'missed';
    out.push(rec);
  }
  return out.slice(-ASKS_PER_DAY);
}

export function missedCheckins(days: unknown[], nowMs: number): AskRecord[] {
  return days.flatMap((d) => parseAsks(d, nowMs)).filter((a) => a.outcome === 'missed').sort((a, b) => b.askedAtMs - a.askedAtMs);
}

export interface CheckinPrompt {
  checkinId: string;
  timeEntryId: string | null;
  projectId: string | null;
  promptedAtIso: string;
  sinceIso: string;
  dateLocal: string;
  expiresAtMs: number;
  answered: boolean;
  widgetMessageId: string;
}

const LEGACY_ACTIONS: Record<string, string> = { 'project-keep': 'checkin-yes', 'project-switch': 'checkin-switch' };
export const CHECKIN_ACTIONS = ['checkin-yes', 'checkin-switch', 'checkin-note', 'checkin-skip', 'checkin-noted'] as const;

export type CheckinEffect =
  | { handled: false }
  | { handled: true; ignored: 'no-prompt' | 'stale' | 'expired'; prompt?: CheckinPrompt }
  | { handled: true; ignored?: undefined; prompt: CheckinPrompt; response: 'yes' | 'skip' | 'noted' | 'switch' | 'note'; outcome: 'noted' | 'skipped'; openSwitcher: boolean; routeNote: boolean };

export function resolveCheckinAnswer({ actionId, surface, prompts, messageCheckinId, currentTimeEntryId, nowMs }: {
  actionId: string;
  surface: 'widget' | 'toast';
  prompts: CheckinPrompt[];
  messageCheckinId: string | null;
  currentTimeEntryId: string | null;
  nowMs: number;
}): CheckinEffect {
  const action = LEGACY_ACTIONS[actionId] ?? actionId;
  if (!(CHECKIN_ACTIONS as readonly string[]).includes(action)) return { handled: false };
  const prompt = (messageCheckinId ? prompts.find((p) => p.checkinId === messageCheckinId) : undefined) ?? prompts[prompts.length - 1];
  if (!prompt) return { handled: true, ignored: 'no-prompt' };
  if (messageCheckinId && prompt.checkinId !== messageCheckinId) return { handled: true, ignored: 'stale', prompt };
  if (nowMs > prompt.expiresAtMs && action !== 'checkin-noted') return { handled: true, ignored: 'expired', prompt };
  if (surface === 'toast' && !messageCheckinId && currentTimeEntryId !== prompt.timeEntryId) return { handled: true, ignored: 'stale', prompt };
  const response = ({ 'checkin-yes': 'yes', 'checkin-skip': 'skip', 'checkin-noted': 'noted', 'checkin-switch': 'switch', 'checkin-note': 'note' } as const)[action as (typeof CHECKIN_ACTIONS)[number]];
  return {
    handled: true, prompt, response,
    outcome: response === 'noted' || response === 'note' ? 'noted' : 'skipped',
    openSwitcher: response === 'switch' && surface === 'toast',
    routeNote: response === 'note',
  };
}
