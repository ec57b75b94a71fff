// Leaderboard weeks (Monday to Sunday, local time) and the one number a week that is sent.
import { addDaysToKey, weekdayIndex } from '../kit/services/timeFormat';
import type { SessionRecord } from '../kit/data/sessionRecord';

export const DAY_CAP_MINUTES = 600;
export const DAY_CAP_HOURS = DAY_CAP_MINUTES / 60;
export const WEEK_DAYS = 7;

export interface LeaderboardWeek {
  key: 'this' | 'last';
  label: string;
  menu: string;
  start: string;
  end: string;
  final: boolean;
  status: string;
  longRange: string;
  shortRange: string;
}

const WEEKDAYS = ['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun'];
const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
const month = (key: string) => MONTHS[Number(key.slice(5, 7)) - 1];
const day = (key: string) => String(Number(key.slice(8, 10)));

/** "Mon 21 – Sun 27 Sep"; across months "Mon 28 Sep – Sun 4 Oct". */
export function longRange(start: string, end: string): string {
  const a = `${WEEKDAYS[weekdayIndex(start)]} ${day(start)}`;
  const b = `${WEEKDAYS[weekdayIndex(end)]} ${day(end)}`;
  return month(start) === month(end) ? `${a} – ${b} ${month(end)}` : `${a} ${month(start)} – ${b} ${month(end)}`;
}

/** "Sep 21–27"; across months "Sep 28 – Oct 4". */
export function shortRange(start: string, end: string): string {
  return month(start) === month(end) ? `${month(start)} ${day(start)}–${day(end)}` : `${month(start)} ${day(start)} – ${month(end)} ${day(end)}`;
}

export function leaderboardWeeks(today: string, hour: number): [LeaderboardWeek, LeaderboardWeek] {
  const monday = addDaysToKey(today, -weekdayIndex(today));
  const lastStart = addDaysToKey(monday, -7);
  const lastEnd = addDaysToKey(monday, -1);
  return [
    { key: 'this', label: 'This week', menu: 'This week', start: monday, end: today, final: false, status: `So far · updated ${String(hour).padStart(2, '0')}:00`, longRange: longRange(monday, addDaysToKey(monday, 6)), shortRange: shortRange(monday, addDaysToKey(monday, 6)) },
    { key: 'last', label: 'Last week', menu: 'Last week · final', start: lastStart, end: lastEnd, final: true, status: 'Final', longRange: longRange(lastStart, lastEnd), shortRange: shortRange(lastStart, lastEnd) },
  ];
}

export interface WeekSubmission {
  week: string;
  minutes: number;
  days: number;
}

export function weekSubmission(records: readonly Pick<SessionRecord, 'date' | 'active'>[], monday: string): WeekSubmission {
  const end = addDaysToKey(monday, 6);
  const perDay = new Map<string, number>();
  for (const r of records) {
    if (r.date < monday || r.date > end) continue;
    perDay.set(r.date, (perDay.get(r.date) ?? 0) + Math.max(0, r.active));
  }
  let minutes = 0;
  let days = 0;
  for (const m of perDay.values()) {
    minutes += Math.min(DAY_CAP_MINUTES, m);
    if (m > 0) days += 1;
  }
  return clampSubmission({ week: monday, minutes, days });
}

/** Days 0 to 7 and minutes 0 to days × 600, in whole numbers. */
export function clampSubmission(s: WeekSubmission): WeekSubmission {
  const days = Math.min(WEEK_DAYS, Math.max(0, Math.round(s.days)));
  const minutes = Math.min(days * DAY_CAP_MINUTES, Math.max(0, Math.round(s.minutes)));
  return { week: s.week, minutes, days };
}

export function weeklySubmissions(records: readonly Pick<SessionRecord, 'date' | 'active'>[], today: string): WeekSubmission[] {
  const monday = addDaysToKey(today, -weekdayIndex(today));
  return [weekSubmission(records, monday), weekSubmission(records, addDaysToKey(monday, -7))];
}

/** "3h 05m", "45m"; spoken "3 hours 5 minutes", "2 hours", "0 minutes". */
export function formatBoardValue(minutes: number): string {
  const m = Math.max(0, Math.round(minutes));
  if (m < 60) return `${m}m`;
  return `${Math.floor(m / 60)}h ${String(m % 60).padStart(2, '0')}m`;
}

export function spokenBoardValue(minutes: number): string {
  const m = Math.max(0, Math.round(minutes));
  const h = Math.floor(m / 60);
  const rest = m % 60;
  const hours = h ? `${h} ${h === 1 ? 'hour' : 'hours'}` : '';
  const mins = rest || !h ? `${rest} ${rest === 1 ? 'minute' : 'minutes'}` : '';
  return [hours, mins].filter(Boolean).join(' ');
}
