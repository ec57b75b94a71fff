import { describe, expect, it } from 'vitest';
import { previewMoment } from '../../widget/moments/previewMoment';
import { trySampleContext, tryWeek, workBlockSeconds, type TryFigures } from './trySample';

const entry = (date: string, seconds: number, extra: Record<string, unknown> = {}) => ({
  date_local: date, start_time: `${date}T09:00:00`, productive_time: seconds, idle_time: 0, break_time: 0, duration: seconds, ...extra,
});

describe('workBlockSeconds', () => {
  it.each([
    ['deep-work', {}, 3_000],
    ['pomodoro', {}, 1_500],
    ['testing', {}, 30],
    ['custom', { focus_duration_minutes: 40 }, 2_400],
    ['custom', {}, 3_000],
    [null, {}, null],
    ['no-such-template', {}, null],
  ])('%s %j gives %s', (id, profile, seconds) => {
    expect(workBlockSeconds(id, profile)).toBe(seconds);
  });
});

describe('tryWeek', () => {
  // Thursday 17 December 2026, mid-afternoon.
  const thursday = new Date(2026, 11, 17, 15, 0);

  it('counts Monday to today from the entries, today from the live total, later days as 0', () => {
    const entries = [entry('2026-12-14', 3_600), entry('2026-12-14', 1_800), entry('2026-12-16', 7_200),
      // Today's stored entry is already inside the live total.
      entry('2026-12-17', 900),
      // The week before is not this week.
      entry('2026-12-13', 5_000)];
    expect(tryWeek(entries, 2_000, thursday, 'Mon')).toEqual({
      weekByDay: [5_400, 0, 7_200, 2_000, 0, 0, 0], weekToday: 3, weekLetters: 'MTWTFSS', weekSeconds: 14_600, weekDays: 3,
    });
  });

  it('starts on Sunday when the profile says so, with its letters', () => {
    const w = tryWeek([entry('2026-12-13', 5_000), entry('2026-12-14', 600)], 0, thursday, 'sunday');
    expect(w).toMatchObject({ weekByDay: [5_000, 600, 0, 0, 0, 0, 0], weekToday: 4, weekLetters: 'SMTWTFS', weekDays: 2 });
  });

  it('takes tracked parts over the duration, and the start date when the local date is missing', () => {
    const w = tryWeek([entry('', 0, { start_time: new Date(2026, 11, 15, 10).toISOString(), duration: 1_200, productive_time: 0 }),
      entry('2026-12-16', 100, { idle_time: 50, break_time: 25, duration: 9_999 })], 0, thursday, 'Mon');
    expect(w.weekByDay.slice(0, 4)).toEqual([0, 1_200, 175, 0]);
  });

  it('on the first day of the week holds only today', () => {
    const monday = new Date(2026, 11, 14, 8, 0);
    expect(tryWeek([], 600, monday, 'Mon')).toMatchObject({ weekByDay: [600, 0, 0, 0, 0, 0, 0], weekToday: 0, weekSeconds: 600, weekDays: 1 });
  });
});

describe('trySampleContext', () => {
  const figures = (over: Partial<TryFigures> = {}): TryFigures => ({
    projects: [{ id: 'a', name: 'Atlas' }, { id: 'b', name: 'Beacon', status: 'archived' }, { id: 'c', name: 'Cedar' }],
    activeProject: null, isTracking: false, liveTotalSeconds: 4_000, liveSessionSeconds: 700, liveIdleSeconds: 400, liveBreakSeconds: 600,
    dailyGoalHours: 0, activeTemplateId: 'deep-work', ...over,
  });
  const now = new Date(2026, 11, 17, 15, 0).getTime();

  it.each([
    ['not tracking: the active template’s work block', figures(), 3_000],
    ['not tracking, freeform: 3,120 s', figures({ activeTemplateId: null }), 3_120],
    ['tracking: the live session', figures({ isTracking: true }), 700],
  ])('%s', (_, f, session) => {
    expect(trySampleContext(f, null, now, null).sessionSeconds).toBe(session);
  });

  it('speaks of the first active project and another active one, the 8 h goal and the active share', () => {
    const c = trySampleContext(figures(), { time_format: '24h' }, now, null);
    expect(c).toMatchObject({ project: 'Atlas', otherProject: 'Cedar', goalSeconds: 28_800, activePercent: 75, awaySeconds: 360, timeFormat: '24h' });
  });

  it('makes the "week" sample carry its figures and letters', () => {
    const week = tryWeek([entry('2026-12-14', 3_600)], 1_800, new Date(now), 'Mon');
    const m = previewMoment('week', trySampleContext(figures(), null, now, week));
    expect(m.text).toBe('1h 30m this week across 2 days.');
    expect(m.week).toEqual({ seconds: [3_600, 0, 0, 1_800, 0, 0, 0], today: 3, letters: 'MTWTFSS' });
  });
});
