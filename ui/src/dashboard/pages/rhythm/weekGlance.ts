// The seven days ending today side by side: hourly active minutes on one
// shared scale, and what repeated across them.
import { addDaysToKey, dateKeysBetween, weekdayIndex } from '../../../kit/services/timeFormat';
import { formatDateLabel } from '../../../kit/services/dateLabels';
import type { SessionRecord } from '../../../kit/data/sessionRecord';
import { hourlyActivity } from '../../../kit/data/summaries';
import { clockText } from './rhythmPatterns';
import { dayRhythm, trackedDaysOf } from './rhythmDay';
import { windowText } from './rhythmWindow';

export const SHORT_DAYS = ['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun'];
export const DAY_NAMES = ['Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday', 'Sunday'];

export interface WeekCard {
  date: string;
  weekday: number;
  short: string;
  name: string;
  label: string;
  isToday: boolean;
  tracked: number;
  active: number;
  hours: number[];
  firstStart: number | null;
  lastEnd: number | null;
}

export function weekGlance(records: readonly SessionRecord[], today: string) {
  const start = addDaysToKey(today, -6);
  const week = records.filter((r) => r.date >= start && r.date <= today);
  const hourly = hourlyActivity(week);
  const tracked = new Set(trackedDaysOf(week));
  const openers = new Map<string, { id: string; name: string }>();
  const cards: WeekCard[] = dateKeysBetween(start, today).map((date) => {
    const day = week.filter((r) => r.date === date);
    const rhythm = tracked.has(date) ? dayRhythm(date, day) : null;
    if (rhythm?.opener?.app) openers.set(date, rhythm.opener.app);
    const w = weekdayIndex(date);
    return {
      date,
      weekday: w,
      short: SHORT_DAYS[w],
      name: DAY_NAMES[w],
      label: formatDateLabel(date, 'en-GB', { day: 'numeric', month: 'short' }),
      isToday: date === today,
      tracked: day.reduce((s, r) => s + r.duration, 0),
      active: day.reduce((s, r) => s + r.active, 0),
      hours: hourly[date] ?? new Array<number>(24).fill(0),
      firstStart: rhythm ? rhythm.firstStart : null,
      lastEnd: rhythm ? rhythm.lastEnd : null,
    };
  });
  const busyHours = cards.flatMap((c) => c.hours.flatMap((v, h) => (v > 0 ? [h] : [])));
  const earliest = busyHours.length ? Math.min(...busyHours) : 9;
  const latest = busyHours.length ? Math.max(...busyHours) + 1 : 17;
  const from = Math.max(0, Math.min(8, Math.floor(earliest / 2) * 2));
  const to = Math.min(24, Math.max(20, Math.ceil(latest / 2) * 2));
  const busiest = Math.max(0, ...cards.flatMap((c) => c.hours));
  const lines: { icon: string; text: string }[] = [];
  const trackedCards = cards.filter((c) => c.firstStart !== null);
  if (trackedCards.length >= 2) {
    const firsts = trackedCards.map((c) => c.firstStart as number);
    const a = clockText(Math.min(...firsts));
    const b = clockText(Math.max(...firsts));
    lines.push({ icon: 'sunrise', text: a === b ? `Every tracked day began at ${a}.` : `Your days began between ${a} and ${b}.` });
    const counts = new Map<string, { name: string; count: number }>();
    for (const o of openers.values()) counts.set(o.id, { name: o.name, count: (counts.get(o.id)?.count ?? 0) + 1 });
    let top: { name: string; count: number } | null = null;
    for (const c of counts.values()) if (c.count > (top?.count ?? 0)) top = c;
    if (top && top.count >= 2) lines.push({ icon: 'layers', text: `${top.name} opened ${top.count} of ${trackedCards.length} tracked days.` });
  }
  return {
    start,
    end: today,
    text: windowText(start, today),
    cards,
    bounds: { from, to },
    scaleMax: Math.max(60, Math.ceil(busiest / 15) * 15),
    trackedDays: tracked.size,
    lines,
  };
}

export type WeekGlance = ReturnType<typeof weekGlance>;
