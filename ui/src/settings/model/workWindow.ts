// The weekly schedule's work window: which days, which hours, the slider's maths.
import { parseTimeText, printMinutes } from './clock';

export interface DaySchedule {
  enabled: boolean;
  start: string | null;
  end: string | null;
}
export const WEEK_DAYS = ['monday', 'tuesday', 'wednesday', 'thursday', 'friday', 'saturday', 'sunday'] as const;
export type WeekDay = (typeof WEEK_DAYS)[number];
export type WorkSchedule = Record<WeekDay, DaySchedule>;

const workday = (): DaySchedule => ({ enabled: true, start: '09:00', end: '17:00' });
const weekend = (): DaySchedule => ({ enabled: false, start: null, end: null });
export const DEFAULT_SCHEDULE: WorkSchedule = {
  monday: workday(),
  tuesday: workday(),
  wednesday: workday(),
  thursday: workday(),
  friday: workday(),
  saturday: weekend(),
  sunday: weekend(),
};

export const DAY_MINUTES = 1440;
export const SNAP = 30;
export const MIN_LENGTH = 60;
export const LAST_END = 1410;

/** The first enabled day with both times, else the first with both, else 09:00–17:00. */
export function referenceWindow(s: WorkSchedule): { start: string; end: string } {
  const both = (d: DaySchedule) => !!d.start && !!d.end;
  const day = WEEK_DAYS.map((k) => s[k]).find((d) => d.enabled && both(d)) ?? WEEK_DAYS.map((k) => s[k]).find(both);
  return day ? { start: day.start!, end: day.end! } : { start: '09:00', end: '17:00' };
}

const holdDay = (v: number) => (Number.isFinite(v) ? Math.min(DAY_MINUTES, Math.max(0, v)) : 0);

/** The window the tab shows, in minutes; an end not after the start becomes start + 60. */
export function workWindowMinutes(s: WorkSchedule): { start: number; end: number } {
  const ref = referenceWindow(s);
  const start = holdDay(parseTimeText(ref.start, 540));
  let end = holdDay(parseTimeText(ref.end, 1020));
  if (end <= start) end = Math.min(DAY_MINUTES, start + 60);
  return { start, end };
}

/** The span in hours, to the nearest half hour, 0.5..24. */
export function spanHours(w: { start: number; end: number }): number {
  const h = Math.round(((w.end - w.start) / 60) * 2) / 2;
  return Math.min(24, Math.max(0.5, h));
}

export const enabledDays = (s: WorkSchedule) => WEEK_DAYS.filter((d) => s[d].enabled).length;

/** Every enabled day takes the new window; disabled days keep theirs. */
export function applyWorkWindow(s: WorkSchedule, w: { start: number; end: number }): WorkSchedule {
  const out = structuredClone(s);
  for (const d of WEEK_DAYS) if (out[d].enabled) out[d] = { enabled: true, start: printMinutes(w.start), end: printMinutes(w.end) };
  return out;
}

/** A day switched off keeps its times; one switched on takes the reference window. */
export function toggleDay(s: WorkSchedule, day: WeekDay): WorkSchedule {
  const out = structuredClone(s);
  if (out[day].enabled) out[day] = { ...out[day], enabled: false };
  else out[day] = { enabled: true, ...referenceWindow(s) };
  return out;
}

export const snap = (m: number) => Math.round(m / SNAP) * SNAP;

/** Minutes under a pointer on the track, 0..1,440, before snapping. */
export function pointerMinutes(x: number, left: number, width: number): number {
  if (width <= 0) return 0;
  return Math.min(DAY_MINUTES, Math.max(0, ((x - left) / width) * DAY_MINUTES));
}

export type Handle = 'start' | 'end';

export function dragStart(w: { start: number; end: number }, at: number) {
  return { start: Math.min(w.end - MIN_LENGTH, Math.max(0, snap(at))), end: w.end };
}
export function dragEnd(w: { start: number; end: number }, at: number) {
  return { start: w.start, end: Math.min(LAST_END, Math.max(w.start + MIN_LENGTH, snap(at))) };
}
/** Moving the band: `grab` is where in the band (minutes from its start) it was taken. */
export function moveWindow(w: { start: number; end: number }, at: number, grab: number) {
  const length = w.end - w.start;
  const start = Math.min(LAST_END - length, Math.max(0, snap(at - grab)));
  return { start, end: start + length };
}
/** The handle a press on the bare track takes: the nearer one, the start on a tie. */
export const nearerHandle = (w: { start: number; end: number }, at: number): Handle => (Math.abs(at - w.start) <= Math.abs(at - w.end) ? 'start' : 'end');

/** A key on a focused handle, or null for other keys. */
export function keyStep(w: { start: number; end: number }, handle: Handle, key: string) {
  const delta = key === 'ArrowLeft' || key === 'ArrowDown' ? -SNAP : key === 'ArrowRight' || key === 'ArrowUp' ? SNAP : 0;
  if (!delta) return null;
  return handle === 'start' ? dragStart(w, w.start + delta) : dragEnd(w, w.end + delta);
}

/** weekly = round(daily × days), monthly = round(weekly × 4), never below 0. */
export function derivedGoals(daily: number, days: number): { weekly: number; monthly: number } {
  const weekly = Math.max(0, Math.round(daily * days));
  return { weekly, monthly: Math.max(0, Math.round(weekly * 4)) };
}

const n1 = (v: number) => (Number.isInteger(v) ? String(v) : v.toFixed(1));

/** "5 days a week, 40h in all, 160h a month." */
export function workDaysText(days: number, span: number, monthly: number): string {
  return `${days} ${days === 1 ? 'day' : 'days'} a week, ${n1(span * days)}h in all, ${n1(monthly)}h a month.`;
}
export const spanText = (span: number) => `${n1(span)}h a day. Workday nudges and pace use it too.`;
