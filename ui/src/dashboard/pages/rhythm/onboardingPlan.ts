// The working day the user stated during onboarding: start and end minutes
// and the weekdays (Monday = 0). Anything unreadable means no plan.
import { parseStoredJson } from '../../../kit/services/storedJson';

export interface OnboardingPlan {
  start: number;
  end: number;
  days: number[];
}

const NAMES = ['monday', 'tuesday', 'wednesday', 'thursday', 'friday', 'saturday', 'sunday'];

function minutesOf(v: unknown): number | null {
  if (typeof v !== 'string') return null;
  const m = /^\s*(\d{1,2}):([0-5]\d)\s*$/.exec(v);
  if (!m) return null;
  const total = Number(m[1]) * 60 + Number(m[2]);
  return total <= 1440 ? total : null;
}

function dayIndex(v: unknown): number | null {
  if (typeof v !== 'string') return null;
  const t = v.trim().toLowerCase();
  const i = NAMES.findIndex((n) => n === t || n.slice(0, 3) === t);
  return i < 0 ? null : i;
}

export function onboardingPlan(responses: readonly { question_key?: string; response_value?: unknown }[] | null | undefined): OnboardingPlan | null {
  const row = (responses ?? []).find((r) => r.question_key === 'onboarding-v3');
  if (!row) return null;
  const answers = (parseStoredJson(row.response_value) as { answers?: Record<string, unknown> } | null)?.answers;
  if (!answers || typeof answers !== 'object') return null;
  const start = minutesOf(answers.start);
  const end = minutesOf(answers.end);
  const days = [...new Set((Array.isArray(answers.days) ? answers.days : []).map(dayIndex).filter((d): d is number => d !== null))].sort((a, b) => a - b);
  if (start === null || end === null || end <= start || !days.length) return null;
  return { start, end, days };
}

const SHORT = ['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun'];

/** "Every day", "Mon–Fri" for three or more days in a row, else "Mon, Wed". */
export function planDaysText(days: readonly number[]): string {
  if (days.length === 7) return 'Every day';
  const consecutive = days.length >= 3 && days.every((d, i) => i === 0 || d === days[i - 1] + 1);
  if (consecutive) return `${SHORT[days[0]]}–${SHORT[days[days.length - 1]]}`;
  return days.map((d) => SHORT[d]).join(', ');
}
