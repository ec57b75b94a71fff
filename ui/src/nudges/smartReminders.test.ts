import { describe, expect, it } from 'vitest';
import { parseScheduleTime, workWindowForDay } from '../kit/services/workWindow';
import { localDateKey } from './dayRules';
import { behindPace, coachAllows, cutoffMinutes, incrementLedger, notTrackingNudge, readLedger, secondsBeforeCutoff, workdayStarted, type ReminderInput } from './smartReminders';

const wd = (start: string, end: string) => ({ enabled: true, start, end });
const schedule = { monday: wd('09:00', '17:00'), tuesday: wd('22:00', '00:00'), wednesday: wd('9:00 am', '5:30 pm'), thursday: wd('09:00', '24:00'), friday: { enabled: false, start: '09:00', end: '17:00' } };
const mon = (h: number, m = 0) => new Date(2026, 2, 2, h, m);
const input = (now: Date, over: Partial<ReminderInput> = {}): ReminderInput => ({
  now, dateKey: '2026-03-02', schedule, tracking: false, active: true, onBreak: false, totalSeconds: 0, goalSeconds: 8 * 3600, sentOn: null,
  sinceBootMs: (now.getTime() - mon(8).getTime()), sinceTrackingChangeMs: now.getTime() - mon(8).getTime(), present: true, ledger: null, ...over,
});

describe('schedule times and windows', () => {
  it.each([
    // hours 1–12, a colon, two-digit minutes, am or pm with optional dots, any case, one optional space before
    ['5:30 pm', 1_050], ['5:30pm', 1_050], ['12:00 A.M.', 0], ['12:15pm', 735], ['12:00 PM', 720], ['9:05 a.m', 545], ['11:59 P.M.', 1_439],
    // hours 0–23, a colon and two-digit minutes
    ['17:30', 1_050], ['0:00', 0], ['09:00', 540], ['23:59', 1_439],
    // none of them
    ['24:00', null], ['13:00 pm', null], ['0:30 am', null], ['9:60', null], ['9:5', null], ['9', null], ['5 PM', null], ['5pm', null],
    [' 09:00', null], ['09:00 ', null], ['9:30  pm', null], ['9:30 p m', null], ['9h30', null], ['', null], [null, null], [540, null],
  ])('%j → %s', (t, m) => expect(parseScheduleTime(t)).toBe(m));
  it.each([
    ['a weekday', mon(12), { startMinutes: 540, endMinutes: 1_020 }],
    ['an end of 00:00 after a later start', new Date(2026, 2, 3, 23), { startMinutes: 1_320, endMinutes: 1_440 }],
    ['12-hour times', new Date(2026, 2, 4, 10), { startMinutes: 540, endMinutes: 1_050 }],
    ['an unreadable 24:00', new Date(2026, 2, 5, 10), null],
    ['a day off', new Date(2026, 2, 6, 10), null],
    ['a day not in the schedule', new Date(2026, 2, 7, 10), null],
  ])('%s', (_n, d, w) => expect(workWindowForDay(schedule, localDateKey(d))).toEqual(w));
});

describe('the workday reminder', () => {
  it.each([
    [mon(9, 19), 'outside-window'],
    [mon(9, 20), 'due'],
    [mon(16, 30), 'outside-window'],
  ])('at %s: %s', (now, want) => {
    const v = workdayStarted(input(now));
    expect(v.due ? 'due' : v.reason).toBe(want);
  });
  it.each([
    [{ sentOn: '2026-03-02' }, 'already-sent-today'],
    [{ tracking: true }, 'tracking'],
    [{ totalSeconds: 120 }, 'already-tracked'],
    [{ totalSeconds: 3_650, beforeCutoffSeconds: 3_600 }, 'due'],
    [{ sinceBootMs: 60_000 }, 'boot-grace'],
    [{ sinceTrackingChangeMs: 300_000 }, 'recently-stopped'],
    [{ present: false }, 'user-away'],
  ])('%o → %s', (over, want) => {
    const v = workdayStarted(input(mon(10), over));
    expect(v.due ? 'due' : v.reason).toBe(want);
  });
  it('counts an hour after midnight as the night before', () => {
    expect(cutoffMinutes(540)).toBe(300);
    const cutoff = new Date(2026, 2, 2, 5);
    const entries = [{ start_time: new Date(2026, 2, 2, 1).toISOString(), end_time: new Date(2026, 2, 2, 2).toISOString(), productive_time: 3_600 },
      { start_time: new Date(2026, 2, 2, 4).toISOString(), end_time: new Date(2026, 2, 2, 6).toISOString(), duration: 7_200 }];
    expect(secondsBeforeCutoff(entries, cutoff, mon(10))).toBe(3_600 + 3_600);
  });
});

describe('behind pace', () => {
  it.each([
    ['2 h at 14:00 of 09:00–17:00 with 8 h', mon(14), 7_200, 'due'],
    ['4 h at 14:00', mon(14), 14_400, 'on-pace'],
    ['in the last hour', mon(16, 10), 7_200, 'too-late'],
    ['before 40 % of the window', mon(12), 3_600, 'not-enough-elapsed'],
    ['under 15 minutes tracked', mon(14), 600, 'not-enough-tracked'],
  ])('%s', (_n, now, total, want) => {
    const v = behindPace(input(now, { totalSeconds: total }));
    expect(v.due ? 'due' : v.reason).toBe(want);
  });
  it.each([[{ onBreak: true }, 'on-break'], [{ tracking: true, active: false }, 'idle'], [{ goalSeconds: 0 }, 'no-window']])('%o → %s', (over, want) => {
    const v = behindPace(input(mon(14), { totalSeconds: 7_200, ...over }));
    expect(v.due ? 'due' : v.reason).toBe(want);
  });
});

describe('the not-tracking nudge', () => {
  it('comes at most every 30 minutes and 6 times a day; the workday reminder counts for the spacing only', () => {
    let ledger = readLedger(JSON.stringify({ dateKey: '2026-03-02', count: 0, lastSentAtMs: mon(9, 20).getTime() }));
    const sent: string[] = [];
    for (let minutes = 9 * 60 + 21; minutes < 17 * 60; minutes += 5) {
      const now = mon(Math.floor(minutes / 60), minutes % 60);
      if (notTrackingNudge(input(now, { ledger })).due) {
        ledger = incrementLedger(ledger, '2026-03-02', now.getTime());
        sent.push(`${Math.floor(minutes / 60)}:${String(minutes % 60).padStart(2, '0')}`);
      }
    }
    expect(sent).toEqual(['9:51', '10:21', '10:51', '11:21', '11:51', '12:21']);
    expect(notTrackingNudge(input(mon(15), { ledger })).due ? '' : 'daily-cap').toBe('daily-cap');
  });
  it('reads a bad ledger as none and a new day starts the count over', () => {
    expect([readLedger('{"dateKey":1,"count":2}'), readLedger('{"dateKey":"d","count":null}'), readLedger('nope')]).toEqual([null, null, null]);
    expect(readLedger({ dateKey: 'd', count: 2.7, lastSentAtMs: 'x' })).toEqual({ dateKey: 'd', count: 2, lastSentAtMs: null });
    expect(incrementLedger({ dateKey: '2026-03-01', count: 6, lastSentAtMs: 1 }, '2026-03-02', 5)).toEqual({ dateKey: '2026-03-02', count: 1, lastSentAtMs: 5 });
  });
});

describe('the coach budget', () => {
  it('lets the seventh line of an hour wait until the first is an hour old; break-left needs no spacing', () => {
    const at = [0, 300_000, 600_000, 900_000, 1_200_000, 1_500_000];
    expect(coachAllows(at, 1_800_000, 'session-hour')).toBe(false);
    expect(coachAllows(at, 3_600_000, 'session-hour')).toBe(true);
    expect(coachAllows([1_000_000], 1_100_000, 'session-hour')).toBe(false);
    expect(coachAllows([1_000_000], 1_100_000, 'break-left')).toBe(true);
  });
});
