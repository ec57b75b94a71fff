// The facts of the last 28 days the rhythm page is built from: starts and
// ends, stretches and pauses, where the active time falls, weekdays, projects,
// the opener ritual, the peak two hours and the notes kept.
import { addDaysToKey, dateKeysBetween, weekdayIndex } from '../../../kit/services/timeFormat';
import type { SessionRecord } from '../../../kit/data/sessionRecord';
import { appTotals, hourlyActivity, peakHours } from '../../../kit/data/summaries';
import { rhythmWindow } from './rhythmWindow';
import { dayRhythm, DEEP_STRETCH, isBreak, isRealProject, median, MIN_STRETCH, quantile, trackedDaysOf, WINDOW_DAYS, type DayRhythm, type Opener } from './rhythmDay';

export interface RhythmNote {
  date: string;
  time: string;
}

export interface RhythmPeak {
  hour: number;
  minutes: number;
  average: number;
  days: number;
  app: { id: string; name: string; iconKey?: string } | null;
  hoursAverage: number[];
}

const sum = (xs: readonly number[]) => xs.reduce((s, x) => s + x, 0);

function hourTotalsOf(records: readonly SessionRecord[]): number[] {
  const out = new Array<number>(24).fill(0);
  for (const hours of Object.values(hourlyActivity(records))) hours.forEach((v, h) => (out[h] += v));
  return out;
}

/** Each session's active minutes inside the two peak hours, shared among its apps by their active minutes. */
function peakApp(records: readonly SessionRecord[], hour: number) {
  const byApp = new Map<string, { id: string; name: string; iconKey?: string; minutes: number }>();
  const from = hour * 60;
  for (const r of records) {
    if (r.active <= 0) continue;
    let inside = 0;
    for (const s of r.segments) {
      if (s.type !== 'active') continue;
      for (const shift of [-1440, 0, 1440]) inside += Math.max(0, Math.min(s.start + s.minutes, from + 120 + shift) - Math.max(s.start, from + shift));
    }
    const appMinutes = sum(r.apps.map((a) => a.minutes));
    if (inside <= 0 || appMinutes <= 0) continue;
    for (const a of r.apps) {
      const t = byApp.get(a.id) ?? { id: a.id, name: a.name, iconKey: a.iconKey, minutes: 0 };
      t.minutes += (inside * a.minutes) / appMinutes;
      if (!t.iconKey && a.iconKey) t.iconKey = a.iconKey;
      byApp.set(a.id, t);
    }
  }
  let best: { id: string; name: string; iconKey?: string; minutes: number } | null = null;
  for (const a of byApp.values()) if (a.minutes > (best?.minutes ?? 0)) best = a;
  return best ? { id: best.id, name: best.name, iconKey: best.iconKey } : null;
}

function mostFrequent<T>(items: readonly T[], key: (t: T) => string): { item: T; count: number } | null {
  const counts = new Map<string, { item: T; count: number }>();
  for (const it of items) {
    const k = key(it);
    const c = counts.get(k) ?? { item: it, count: 0 };
    c.count++;
    counts.set(k, c);
  }
  let best: { item: T; count: number } | null = null;
  for (const c of counts.values()) if (c.count > (best?.count ?? 0)) best = c;
  return best;
}

export function rhythmFacts(input: {
  records: readonly SessionRecord[];
  today: string;
  trackedAll: readonly string[];
  notes?: readonly RhythmNote[];
  projectName?: (id: string) => string;
}) {
  const { today } = input;
  const fullStart = addDaysToKey(today, -(WINDOW_DAYS - 1));
  const full = input.records.filter((r) => r.date >= fullStart && r.date <= today);
  const firstTracked = input.trackedAll[0] ?? trackedDaysOf(full)[0] ?? null;
  const win = rhythmWindow(today, firstTracked);
  const windowDays = dateKeysBetween(win.start, win.end);
  const records = full.filter((r) => r.date >= win.start);
  const byDate = new Map<string, SessionRecord[]>();
  for (const r of records) {
    const list = byDate.get(r.date);
    if (list) list.push(r);
    else byDate.set(r.date, [r]);
  }
  const days: DayRhythm[] = trackedDaysOf(records).map((d) => dayRhythm(d, byDate.get(d) ?? []));
  const n = days.length;

  const hours = hourTotalsOf(records);
  const fullHours = records.length === full.length ? hours : hourTotalsOf(full);
  const totalActive = sum(hours);
  const totalTracked = sum(records.map((r) => r.duration));
  const appRows = appTotals(records);
  const appMinutes = sum(appRows.map((a) => a.minutes));
  const apps = appRows.map((a) => ({ ...a, share: appMinutes > 0 ? Math.round((a.minutes / appMinutes) * 100) : 0 }));

  // Stretches and pauses.
  const counted = days.map((d) => d.stretches.filter((s) => s.active >= MIN_STRETCH));
  const allStretches = days.flatMap((d) => d.stretches);
  let longest: { active: number; date: string; start: number } | null = null;
  for (const d of days) for (const s of d.stretches) if (!longest || s.active > longest.active) longest = { active: s.active, date: d.date, start: s.start };
  const pauses = days.flatMap((d) => d.pauses).filter((p) => p <= 180);

  // Starts and ends.
  const starts = days.map((d) => d.firstStart);
  const q1 = n >= 7 ? quantile(starts, 0.25) : null;
  const q3 = n >= 7 ? quantile(starts, 0.75) : null;

  const share = (hs: number[]) => (totalActive > 0 ? sum(hs.map((h) => hours[h])) / totalActive : 0);
  const range = (a: number, b: number) => Array.from({ length: b - a }, (_, i) => a + i);

  // Weekdays, Monday to Friday.
  const weekdayDays = days.filter((d) => weekdayIndex(d.date) < 5);
  const medianWeekdayTotal = median(weekdayDays.map((d) => d.tracked));

  // Projects of the non-break sessions.
  const projectMinutes = new Map<string, number>();
  for (const r of records) if (!isBreak(r)) projectMinutes.set(r.projectId, (projectMinutes.get(r.projectId) ?? 0) + r.duration);
  const workTracked = sum([...projectMinutes.values()]);
  const real = [...projectMinutes].filter(([id, m]) => isRealProject(id) && m > 0).sort((a, b) => b[1] - a[1]);
  const topProject = real.length ? { id: real[0][0], name: input.projectName?.(real[0][0]) ?? real[0][0], minutes: real[0][1], share: workTracked > 0 ? real[0][1] / workTracked : 0 } : null;

  // The ritual: what opens the day, an app first, else a project.
  const openers = days.map((d) => d.opener).filter((o): o is Opener => !!o);
  const threshold = Math.max(3, Math.ceil(n * 0.5));
  const byApp = mostFrequent(openers.filter((o) => o.app), (o) => o.app!.id);
  const byProject = mostFrequent(openers.filter((o) => isRealProject(o.projectId)), (o) => o.projectId);
  const ritual =
    byApp && byApp.count >= threshold
      ? { kind: 'app' as const, app: byApp.item.app, projectId: byApp.item.projectId, count: byApp.count, days: n }
      : byProject && byProject.count >= threshold
        ? { kind: 'project' as const, app: null, projectId: byProject.item.projectId, count: byProject.count, days: n }
        : null;
  const lastOpener = days.length ? days[days.length - 1].opener : null;

  // The peak over all 28 days.
  const fullDaysWithTime = new Set(full.filter((r) => r.duration > 0).map((r) => r.date)).size;
  const p = peakHours(fullHours, fullDaysWithTime);
  const peak: RhythmPeak | null = p
    ? { hour: p.hour, minutes: p.minutes, average: p.minutes / fullDaysWithTime, days: fullDaysWithTime, app: peakApp(full, p.hour), hoursAverage: fullHours.map((h) => h / fullDaysWithTime) }
    : null;

  // Busiest weekday.
  const perWeekday = Array.from({ length: 7 }, () => [] as number[]);
  for (const d of days) perWeekday[weekdayIndex(d.date)].push(d.active);
  const seen = perWeekday.map((xs, w) => ({ weekday: w, days: xs.length, average: xs.length ? sum(xs) / xs.length : 0 })).filter((w) => w.days >= 2);
  const busiestWeekday = seen.length >= 2 ? seen.reduce((best, w) => (w.average > best.average ? w : best)) : null;

  // Notes.
  const notes = (input.notes ?? []).filter((x) => x.date >= win.start && x.date <= win.end);
  const noteHour = mostFrequent(notes.filter((x) => /^\d{1,2}:/.test(x.time)), (x) => String(Number(x.time.split(':')[0])));

  return {
    window: { ...win, days: windowDays },
    days,
    hours,
    totalActive,
    totalTracked,
    apps,
    medianStart: median(starts),
    medianEnd: median(days.map((d) => d.lastEnd)),
    startSpread: q1 !== null && q3 !== null ? q3 - q1 : null,
    medianStretch: median(allStretches.filter((s) => s.active >= MIN_STRETCH).map((s) => s.active)),
    longest,
    deepDays: days.filter((d) => d.stretches.some((s) => s.active >= DEEP_STRETCH)).length,
    stretchesPerDay: median(counted.map((c) => c.length)),
    pacedDays: days.filter((d) => d.stretches.length > 0 && !d.stretches.some((s) => s.active > 90)).length,
    medianPause: median(pauses),
    breaksPerDay: median(days.map((d) => d.breakEntries.length)),
    nightShare: share([...range(20, 24), ...range(0, 4)]),
    morningShare: share(range(4, 12)),
    afternoonShare: share([...range(14, 24), ...range(0, 4)]),
    weekdaysTracked: weekdayDays.length,
    weekdaysPossible: windowDays.filter((d) => weekdayIndex(d) < 5).length,
    steadyWeekdays: medianWeekdayTotal === null ? 0 : weekdayDays.filter((d) => Math.abs(d.tracked - medianWeekdayTotal) <= 90).length,
    medianWeekdayTotal,
    projectsPerDay: n ? sum(days.map((d) => d.projects.length)) / n : 0,
    projectChangesPerDay: median(days.map((d) => d.projectChanges)),
    topProject,
    projectsTouched: real.length,
    splitDays: days.filter((d) => d.split).length,
    ritual,
    lastOpener,
    peak,
    busiestWeekday,
    notes: { days: new Set(notes.map((x) => x.date)).size, total: notes.length, hour: noteHour ? Number(noteHour.item.time.split(':')[0]) : null },
    daysPerWeek: windowDays.length ? (n / windowDays.length) * 7 : 0,
  };
}

export type RhythmFacts = ReturnType<typeof rhythmFacts>;
