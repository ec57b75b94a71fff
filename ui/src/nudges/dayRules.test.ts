import { describe, expect, it } from 'vitest';
import { breakIntervalMinutes, breakIntervalStep, dailySummaryDue, extendedIdleStep, freshIdleFlags, weekEnd, weekFigures, weekStart, workdayEnd } from './dayRules';

const day = (y: number, m: number, d: number, h = 0, min = 0) => new Date(y, m - 1, d, h, min);
const schedule = {
  monday: { enabled: true, start: '09:00', end: '17:30' },
  tuesday: { enabled: true, start: '09:00', end: '00:00' },
  wednesday: { enabled: false, start: null, end: null },
  thursday: { enabled: true, start: '09:00', end: '16:00' },
  friday: { enabled: false, start: null, end: null },
  saturday: { enabled: false, start: null, end: null },
  sunday: { enabled: false, start: null, end: null },
};

describe('extended idle', () => {
  it('sends 15 then 30 minutes once each, both at once after a long gap', () => {
    let f = freshIdleFlags();
    const seen: string[][] = [];
    for (const s of [120, 899, 900, 930, 1_799, 1_800, 2_400]) {
      const r = extendedIdleStep(f, s);
      f = r.flags;
      seen.push(r.due);
    }
    expect(seen).toEqual([[], [], ['idle-extended-15'], [], [], ['idle-extended-30'], []]);
    expect(extendedIdleStep(freshIdleFlags(), 2_000).due).toEqual(['idle-extended-15', 'idle-extended-30']);
  });
});

describe('break interval', () => {
  it.each([[undefined, 50], [null, 50], [2, 5], [24.6, 25], ['x', 50], [90, 90]])('interval %s → %s minutes', (v, m) => expect(breakIntervalMinutes(v)).toBe(m));
  it('is due at each interval of session seconds and starts over on a new entry', () => {
    let s = null;
    const due: (number | null)[] = [];
    for (const [entryId, sec] of [['e1', 10], ['e1', 2_999], ['e1', 3_000], ['e1', 3_100], ['e1', 6_000], ['e2', 100], ['e2', 3_000]] as const) {
      const r = breakIntervalStep(s, { entryId, sessionSeconds: sec, intervalMinutes: 50 });
      s = r.state;
      due.push(r.dueMinutes);
    }
    expect(due).toEqual([null, null, 50, null, 100, null, 50]);
  });
  // 125 minutes into the session at the first reading (back from a long absence): the points at
  // 50 and 100 minutes have both passed; one reminder speaks of the later one, the next is at 150.
  it.each([
    ['one interval passed', 3_100, 50, 6_000],
    ['two intervals passed at once', 7_500, 100, 9_000],
    ['exactly at the third', 9_000, 150, 12_000],
  ])('%s: one reminder, of the latest point passed, and the next one interval after it', (_name, sec, minutes, nextAt) => {
    const r = breakIntervalStep(null, { entryId: 'e', sessionSeconds: sec, intervalMinutes: 50 });
    expect([r.dueMinutes, r.state.nextAt]).toEqual([minutes, nextAt]);
    expect(breakIntervalStep(r.state, { entryId: 'e', sessionSeconds: sec + 1, intervalMinutes: 50 }).dueMinutes).toBeNull();
  });
});

describe('work days and the daily summary', () => {
  it.each([
    ['an enabled day ends at its schedule end', schedule, day(2026, 3, 2), day(2026, 3, 2, 17, 30)],
    ['an end of 00:00 counts as 23:59', schedule, day(2026, 3, 3), day(2026, 3, 3, 23, 59)],
    ['a day off ends at 18:00', schedule, day(2026, 3, 4), day(2026, 3, 4, 18, 0)],
    ['no schedule ends at 18:00', null, day(2026, 3, 2), day(2026, 3, 2, 18, 0)],
    ['a schedule in text is read', JSON.stringify(schedule), day(2026, 3, 5), day(2026, 3, 5, 16, 0)],
  ])('%s', (_name, s, d, end) => expect(workdayEnd(s, d)).toEqual(end));

  const base = { tracking: false, enabled: true, totalSeconds: 3_600, date: '2026-03-02', lastSent: null, schedule };
  it.each([
    ['at the end of the work window', { now: day(2026, 3, 2, 17, 30) }, true],
    ['before it', { now: day(2026, 3, 2, 17, 29) }, false],
    ['while tracking', { now: day(2026, 3, 2, 19), tracking: true }, false],
    ['already sent for the date', { now: day(2026, 3, 2, 19), lastSent: '2026-03-02' }, false],
    ['with nothing tracked', { now: day(2026, 3, 2, 19), totalSeconds: 0 }, false],
    ['with summaries off', { now: day(2026, 3, 2, 19), enabled: false }, false],
    ['the next morning for yesterday', { now: day(2026, 3, 3, 8) }, true],
  ])('%s → %s', (_name, over, due) => expect(dailySummaryDue({ ...base, ...over })).toBe(due));
});

describe('the week', () => {
  it('starts on Monday, also from a Sunday, across the spring clock change', () => {
    expect(weekStart(day(2026, 3, 29, 12))).toEqual(day(2026, 3, 23));
    expect(weekStart(day(2026, 3, 30, 1))).toEqual(day(2026, 3, 30));
  });
  it.each([
    ['the last enabled workday', schedule, day(2026, 3, 5, 16)],
    ['Friday 18:00 without a schedule', null, day(2026, 3, 6, 18)],
  ])('ends at %s', (_name, s, end) => expect(weekEnd(s, day(2026, 3, 2))).toEqual(end));
  it('counts tracked seconds by parts, else the duration, and the distinct local days', () => {
    expect(weekFigures([
      { productive_time: 1_000, idle_time: 100, break_time: 0, duration: 5_000, date_local: '2026-03-02', start_time: '2026-03-02T09:00:00Z' },
      { productive_time: 0, idle_time: 0, break_time: 0, duration: 600, date_local: '2026-03-02', start_time: '2026-03-02T13:00:00Z' },
      { productive_time: 0, duration: 0, start_time: '2026-03-03T09:00:00Z' },
      { productive_time: 300, start_time: new Date(2026, 2, 4, 10).toISOString() },
    ])).toEqual({ seconds: 2_000, days: 2 });
  });
});
