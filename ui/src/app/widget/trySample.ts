// What a try from a page speaks about, read in the tracker window: the
// project, today's figures, the session (the live one, else the active focus
// template's work block) and, for "week", the days of this week so far.
import { localDateKey, weekFigures, type WeekEntry } from '../../nudges/dayRules';
import { choiceFromProfile, CUSTOM_TEMPLATE_ID, templateOfChoice } from '../../tracker/focus/templateChoice';
import { findFocusTemplate } from '../../tracker/focus/templates';
import { FALLBACK_SESSION_S, type SampleContext } from '../../widget/moments/previewMoment';

const SAMPLE_AWAY_S = 360;

/** The work block of the template in force, in seconds; null for freeform or an unknown id. */
export function workBlockSeconds(templateId: string | null | undefined, profile: Readonly<Record<string, unknown>> | null | undefined): number | null {
  const template = templateId === CUSTOM_TEMPLATE_ID
    ? templateOfChoice(choiceFromProfile({ ...(profile ?? {}), default_template_id: CUSTOM_TEMPLATE_ID }) ?? { presetId: '', custom: null })
    : findFocusTemplate(templateId);
  const minutes = template?.workDuration;
  return typeof minutes === 'number' && Number.isFinite(minutes) && minutes > 0 ? Math.round(minutes * 60) : null;
}

export interface TryWeek {
  weekSeconds: number;
  weekDays: number;
  /** Seconds per day of the week, from its first day; days after today are 0. */
  weekByDay: number[];
  weekToday: number;
  weekLetters: string;
}

/** The week starts on Sunday when the profile's first day of week begins with "sun", else on Monday. */
export const weekStartsSunday = (firstDayOfWeek: unknown) => typeof firstDayOfWeek === 'string' && firstDayOfWeek.trim().toLowerCase().startsWith('sun');

/** The first day of the week holding `now`, at midnight. */
export function weekStartOf(now: Date, sunday: boolean): Date {
  const back = sunday ? now.getDay() : (now.getDay() + 6) % 7;
  return new Date(now.getFullYear(), now.getMonth(), now.getDate() - back);
}

/**
 * This week up to today: the stored entries' seconds by local day, with today
 * taken from the live total (which holds today's finished entries and the one
 * running), as the "week" card's bars and its line.
 */
export function tryWeek(entries: readonly WeekEntry[], todayLiveSeconds: number, now: Date, firstDayOfWeek: unknown): TryWeek {
  const sunday = weekStartsSunday(firstDayOfWeek);
  const start = weekStartOf(now, sunday);
  const today = Math.round((new Date(now.getFullYear(), now.getMonth(), now.getDate()).getTime() - start.getTime()) / 86_400_000);
  const keys = [0, 1, 2, 3, 4, 5, 6].map((i) => localDateKey(new Date(start.getFullYear(), start.getMonth(), start.getDate() + i)));
  const byDay = new Map<string, WeekEntry[]>();
  for (const e of entries) {
    const key = e.date_local || localDateKey(new Date(e.start_time));
    byDay.set(key, [...(byDay.get(key) ?? []), e]);
  }
  const weekByDay = keys.map((key, i) => {
    if (i > today) return 0;
    if (i === today) return Math.max(0, Math.round(Number.isFinite(todayLiveSeconds) ? todayLiveSeconds : 0));
    return weekFigures(byDay.get(key) ?? []).seconds;
  });
  return {
    weekSeconds: weekByDay.reduce((a, b) => a + b, 0),
    weekDays: weekByDay.filter((s) => s > 0).length,
    weekByDay,
    weekToday: today,
    weekLetters: sunday ? 'SMTWTFS' : 'MTWTFSS',
  };
}

export interface TryFigures {
  projects: readonly { id: string; name: string; status?: string | null }[];
  activeProject: { id: string; name: string } | null;
  isTracking: boolean;
  liveTotalSeconds: number;
  liveSessionSeconds: number;
  liveIdleSeconds: number;
  liveBreakSeconds: number;
  dailyGoalHours: number;
  activeTemplateId: string | null;
}

/** The sample context of a try, from the tracker window's live figures and the user's profile. */
export function trySampleContext(t: TryFigures, profile: Readonly<Record<string, unknown>> | null, nowMs: number, week: TryWeek | null): SampleContext {
  const actives = t.projects.filter((p) => (p.status ?? 'active') === 'active');
  const project = t.activeProject ?? actives[0] ?? null;
  const other = actives.find((p) => p.id !== project?.id) ?? project;
  const total = t.liveTotalSeconds;
  const session = t.isTracking ? t.liveSessionSeconds : workBlockSeconds(t.activeTemplateId, profile) ?? FALLBACK_SESSION_S;
  return {
    project: project?.name ?? 'your work',
    otherProject: other?.name ?? 'your work',
    totalSeconds: total,
    goalSeconds: (t.dailyGoalHours > 0 ? t.dailyGoalHours : 8) * 3600,
    sessionSeconds: session,
    activePercent: total > 0 ? ((total - t.liveIdleSeconds - t.liveBreakSeconds) / total) * 100 : 0,
    awaySeconds: SAMPLE_AWAY_S,
    timeFormat: String(profile?.time_format ?? '12h'),
    nowMs,
    ...(week ?? {}),
  };
}
