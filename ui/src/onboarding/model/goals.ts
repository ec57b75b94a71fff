// Settings the answers imply: goals, the weekly schedule and the telemetry flags.
import { DAYS, DEFAULT_END, DEFAULT_START } from './journeyConstants';
import { minutesOf, type JourneyAnswers } from './journeyAnswers';

/** Start and end in minutes, clamped to the day; an end not after the start becomes start + 60. */
export function workingMinutes(start: string, end: string): number {
  const s = Math.min(1440, Math.max(0, minutesOf(start) ?? minutesOf(DEFAULT_START)!));
  let e = Math.min(1440, Math.max(0, minutesOf(end) ?? minutesOf(DEFAULT_END)!));
  if (e <= s) e = Math.min(1440, s + 60);
  return e - s;
}

export function dailyGoalHours(a: Pick<JourneyAnswers, 'start' | 'end'>): number {
  const hours = Math.round((workingMinutes(a.start, a.end) / 60) * 2) / 2;
  return Math.min(24, Math.max(0.5, hours));
}

export const weeklyGoalHours = (a: Pick<JourneyAnswers, 'start' | 'end' | 'days'>) => Math.max(0, Math.round(dailyGoalHours(a) * a.days.length));
export const monthlyGoalHours = (a: Pick<JourneyAnswers, 'start' | 'end' | 'days'>) => Math.max(0, Math.round(weeklyGoalHours(a) * 4));

export type WorkSchedule = Record<string, { enabled: boolean; start: string | null; end: string | null }>;

export function workScheduleFromAnswers(a: Pick<JourneyAnswers, 'start' | 'end' | 'days'>): WorkSchedule {
  const schedule: WorkSchedule = {};
  for (const { id } of DAYS) {
    schedule[id] = a.days.includes(id) ? { enabled: true, start: a.start, end: a.end } : { enabled: false, start: null, end: null };
  }
  return schedule;
}

export function telemetryFromPrivacy(choice: string): { anonymous_usage: boolean; crash_reporting: boolean } | undefined {
  if (choice === 'private') return { anonymous_usage: false, crash_reporting: false };
  if (choice === 'improve') return { anonymous_usage: true, crash_reporting: true };
  return undefined;
}
