import { beforeEach, describe, expect, it } from 'vitest';
import { instantAtClockMinutes } from '../../kit/services/clockMinutes';
import { setProjectsCache } from '../../kit/data/viewModels';
import { focusPeriodFacts } from './focus/focusFacts';
import { moveCell, weekdayCounts } from './shared/weekHourCells';
import { activeProjectCount, donutArcs, donutSlices, heroClock, liveMinutes, recentFooter, recentSessions, shareCaption } from './home/homeModel';
import { todayAppsModel } from './home/TodayApps';
import { weekInsights } from './home/HomeInsights';
import { allocationMax, reportSummary, timelineDay } from './reports/reportSummary';
import { filterSessions, noteLine } from './reports/sessionLogModel';
import { exportedText, periodMinuteTexts } from './reports/ReportsPage';
import { panelProjectOrder } from './reports/DailyAllocation';
import { windowText, rhythmWindow } from './rhythm/rhythmWindow';
import { trackedDayKeys } from './rhythm/trackedDays';
import { moveHour } from './rhythm/WeekTab';
import { dayScore, goalMinutesOf, isBrowser } from './shared/productivity';
import { durationInWords, goalText, hoursText } from '../../kit/services/words';
import { rec } from './testRecords';
import { dateKeysBetween } from '../../kit/services/timeFormat';

const project = (id: string, name = id) => ({ id, name, color: '#112233', status: 'active', billing_method: 'none' });

beforeEach(() => setProjectsCache([project('a', 'Alpha'), project('b'), project('c'), project('d'), project('e'), project('f')]));

describe('browsers are whole words', () => {
  it.each([
    ['google-chrome', 'Google Chrome', true],
    ['firefox-esr', 'Firefox ESR', true],
    ['brave-browser', 'Brave', true],
    ['microsoft-edge', 'Microsoft Edge', true],
    ['arc', 'Arc', true],
    ['research', 'Research', false],
    ['archicad', 'Archicad', false],
    ['knowledge', 'Knowledge', false],
    ['operator', 'Operator', false],
    ['code', 'Visual Studio Code', false],
  ])('%s / %s: %s', (id, name, yes) => expect(isBrowser({ id, name })).toBe(yes));
});

describe('the concept score', () => {
  it('8 tracked hours against an 8-hour goal in one non-browser session score 100', () => {
    expect(dayScore([rec('2026-03-04', '09:00', 480, { appMinutes: [['code', 480]] })], 480).score).toBe(100);
  });

  it('browser time only, in short sessions, scores at most round(0.4 × goal share + 0.25 × 50)', () => {
    const day = [rec('2026-03-04', '09:00', 30, { appMinutes: [['google-chrome', 30]] }), rec('2026-03-04', '10:00', 30, { appMinutes: [['firefox', 30]] })];
    expect(dayScore(day, 480).score).toBe(Math.round(0.4 * (60 / 480) * 100 + 0.25 * 50));
  });

  it.each([
    [0, 480],
    [-2, 480],
    [null, 480],
    [7.5, 450],
  ])('goal hours %s are %s minutes', (hours, minutes) => expect(goalMinutesOf(hours)).toBe(minutes));

  it('a day without tracked time has no score', () => expect(dayScore([], 480).score).toBeNull());
});

describe('home', () => {
  it.each([
    [6, 5, 'Other projects'],
    [5, 5, 'e'],
  ])('%d projects make %d slices, the last %s', (count, slices, last) => {
    const totals = Object.fromEntries(['a', 'b', 'c', 'd', 'e', 'f'].slice(0, count).map((id, i) => [id, (60 - i) * 60]));
    const got = donutSlices(totals);
    expect(got).toHaveLength(slices);
    expect(got[got.length - 1].name).toBe(last);
  });

  it('slices under a minute are dropped and an unknown id counts as unassigned', () => {
    expect(donutSlices({ a: 59, zzz: 120 }).map((s) => [s.id, s.minutes])).toEqual([['unassigned', 2]]);
    expect(activeProjectCount({ a: 60, b: 59, zzz: 600 })).toBe(1);
  });

  it('arcs leave gaps of 6 between several slices and none for one', () => {
    const [one] = donutArcs([{ id: 'a', name: 'A', colour: '', minutes: 10 }]);
    expect(one.arc).toBeCloseTo(427.257);
    const two = donutArcs([
      { id: 'a', name: 'A', colour: '', minutes: 30 },
      { id: 'b', name: 'B', colour: '', minutes: 10 },
    ]);
    expect(two.map((x) => Math.round(x.arc * 100) / 100)).toEqual([314.44, 100.81]);
  });

  it('a 40-second entry is left out of recent sessions and counted as under a minute', () => {
    const today = [rec('2026-03-04', '09:00', 60), rec('2026-03-04', '10:30', 45), rec('2026-03-04', '11:30', 40 / 60)];
    const got = recentSessions(today);
    expect(got.shown.map((r) => r.start)).toEqual(['10:30', '09:00']);
    expect(recentFooter(today.length, got.shown.length, got.visible, got.hidden)).toBe('2 sessions · 1 under a minute not shown');
  });

  it.each([
    [0, 0, 0, 0, 'No sessions yet today'],
    [2, 0, 0, 2, 'No sessions of a minute yet · 2 under a minute not shown'],
    [5, 3, 5, 0, '3 of 5 sessions'],
    [1, 1, 1, 0, '1 session'],
  ])('footer of %d sessions, %d shown, %d visible, %d hidden', (t, s, v, h, text) => expect(recentFooter(t, s, v, h)).toBe(text));

  it('the hero reads hours, minutes and two-digit seconds', () => expect(heroClock(3725)).toBe('1h 2m 05s'));

  it('a live session that started at 23:50 counts from its start instant after midnight', () => {
    const live = rec('2026-03-28', '23:50', 5, { isLive: true });
    expect(liveMinutes(live, live.startMs + 20 * 60_000)).toBe(20);
    expect(liveMinutes({ ...live, duration: 30 }, live.startMs + 20 * 60_000)).toBe(30);
  });

  it('the peak stays unknown with time on two days and shows with three', () => {
    const range = { start: '2026-03-01', end: '2026-03-07' };
    const two = [rec('2026-03-02', '09:00', 60), rec('2026-03-03', '09:00', 60)];
    expect(weekInsights(two, range, 480).peak).toBeNull();
    expect(weekInsights([...two, rec('2026-03-04', '09:00', 60)], range, 480).peak).toEqual({ hour: 8, minutes: 180 });
  });

  it('the applications card counts what qualifies and words the rest', () => {
    const app = (id: string, minutes: number) => ({ id, name: id, minutes, tracked: minutes, idle: 0, break: 0, openCount: 1, category: 'Uncategorized' });
    expect(todayAppsModel([app('a', 30), app('b', 20), app('c', 10), app('d', 5)]).footer).toBe('+ d · 5m');
    expect(todayAppsModel([app('a', 30), app('b', 20), app('c', 10), app('d', 5), app('e', 5)]).footer).toBe('+ 2 more · 10m');
    expect(todayAppsModel([app('a', 30), app('b', 0.5)]).footer).toBe('1 application today');
  });
});

// Seconds as the records' minutes.
const sec = (s: number) => s / 60;

describe('time reports: the parts of the tracked time never add up to more than it', () => {
  const day = '2026-03-04';
  it.each([
    // 39 s, 5 s, 150 s of which 41 s idle, and 14 s: 208 s, 167 s active.
    ['short sessions with a little idle', [rec(day, '09:00', sec(39)), rec(day, '09:05', sec(5)), rec(day, '09:10', sec(150), { active: sec(109) }), rec(day, '09:20', sec(14))], ['3m', '3m', '0m', '0m']],
    ['active and idle halves of a minute each', [rec(day, '09:00', 3, { active: 1.5 })], ['3m', '2m', '1m', '0m']],
    ['three parts a little over ten minutes', [rec(day, '09:00', 20.8, { active: 10.4 }), rec(day, '10:00', 10.4, { active: 0, idle: 0, break: 10.4, entryType: 'break' })], ['31m', '11m', '10m', '10m']],
    ['whole minutes stay as they are', [rec(day, '09:00', 125), rec(day, '12:00', 30, { active: 20 })], ['2h 35m', '2h 25m', '10m', '0m']],
    ['nothing tracked', [], ['0m', '0m', '0m', '0m']],
  ])('%s', (_name, records, [total, active, idle, brk]) => {
    const texts = periodMinuteTexts(reportSummary(records, { start: day, end: day }, null));
    expect([texts.total, texts.active, texts.idle, texts.break]).toEqual([total, active, idle, brk]);
  });
});

// An ordinary week and the weeks of both daylight-saving days in Berlin (the suite runs in that zone).
describe.each([['2026-03-02'], ['2026-03-23'], ['2026-10-19']])('time reports, the week from %s', (monday) => {
  const d = (n: number) => addDays(monday, n);
  const range = { start: d(0), end: d(6) };

  it('summarises sessions, focus blocks and goal days', () => {
    const records = [rec(d(6), '09:00', 480), rec(d(5), '01:30', 50, { active: 40 }), rec(d(5), '13:00', 0.5)];
    const s = reportSummary(records, range, 480);
    expect([s.total, s.sessions, s.blockMinutes, s.goalDays, s.days]).toEqual([530.5, 2, 480, 1, 7]);
    expect(reportSummary(records, range, null).goalDays).toBeNull();
  });

  it('the timeline day falls back to the last tracked day of the range', () => {
    const records = [rec(d(1), '09:00', 30), rec(d(6), '03:30', 30)];
    expect(timelineDay(d(2), range, records)).toBe(d(2));
    expect(timelineDay(addDays(monday, -9), range, records)).toBe(d(6));
    expect(timelineDay(null, range, [])).toBeNull();
  });

  it('oldest first orders by date, then start clock', () => {
    const records = [rec(d(6), '08:00', 10), rec(d(5), '14:00', 10), rec(d(5), '09:00', 10)];
    expect(filterSessions(records, '', 'oldest').map((r) => `${r.date} ${r.start}`)).toEqual([`${d(5)} 09:00`, `${d(5)} 14:00`, `${d(6)} 08:00`]);
    expect(filterSessions(records, 'alpha', 'newest')).toHaveLength(0);
  });
});

describe('time reports', () => {
  it.each([
    [0, 240],
    [250, 360],
    [480, 480],
  ])('a busiest day of %d minutes scales the chart to %d', (m, max) => expect(allocationMax(m)).toBe(max));

  it.each([
    [{ title: 'Plan', note: 'Plan ' }, 'No other note on this session.'],
    [{ title: 'Plan', note: '' }, 'No note added to this session.'],
    [{ title: 'Plan', note: 'Call <b>Bo</b>' }, 'Call <b>Bo</b>'],
  ])('note line of %o', (r, text) => expect(noteLine(r)).toBe(text));

  it('an empty export still says sessions in the plural', () => {
    expect(exportedText(0)).toBe('Exported 0 sessions');
    expect(exportedText(1)).toBe('Exported 1 session');
  });
});

describe('focus and productivity', () => {
  it('averages the scored days and finds the peak only on three tracked days', () => {
    const days = dateKeysBetween('2026-03-02', '2026-03-08');
    const range = { start: days[0], end: days[6], days };
    const records = [rec(days[0], '09:00', 480, { appMinutes: [['code', 480]] }), rec(days[1], '09:00', 60), rec(days[2], '10:00', 60)];
    const facts = focusPeriodFacts(range, records, 480);
    expect(facts.observedDays).toBe(3);
    expect(facts.days[0].score).toBe(100);
    expect(facts.peak).toEqual({ hour: 9, minutes: 240 });
    expect(focusPeriodFacts(range, records.slice(0, 2), 480).peak).toBeNull();
    expect(weekdayCounts(days)).toEqual([1, 1, 1, 1, 1, 1, 1]);
  });

  it.each([
    [{ day: 0, hour: 9 }, 'ArrowUp', { day: 0, hour: 9 }],
    [{ day: 6, hour: 9 }, 'ArrowDown', { day: 6, hour: 9 }],
    [{ day: 2, hour: 23 }, 'ArrowRight', { day: 2, hour: 23 }],
    [{ day: 2, hour: 5 }, 'Home', { day: 2, hour: 0 }],
    [{ day: 2, hour: 5 }, 'End', { day: 2, hour: 23 }],
  ])('from %o, %s goes to %o', (from, key, to) => expect(moveCell(from, key)).toEqual(to));
});

describe('your rhythm', () => {
  it.each([
    [9, 'ArrowRight', 10],
    [17, 'ArrowRight', 17],
    [8, 'ArrowLeft', 8],
    [12, 'Home', 8],
    [12, 'End', 17],
    [12, 'ArrowUp', null],
  ])('the week bars from 08 to 18: from %d, %s goes to %s', (hour, key, to) => expect(moveHour(hour, key, 8, 18)).toBe(to));

  it.each([
    ['2026-12-08', '2026-12-14', '8–14 Dec 2026'],
    ['2026-11-28', '2026-12-14', '28 Nov – 14 Dec 2026'],
  ])('window %s to %s reads %s', (a, b, text) => expect(windowText(a, b)).toBe(text));

  it('the window starts at the first tracked day when that lies inside it', () => {
    expect(rhythmWindow('2026-12-14', '2026-12-10').start).toBe('2026-12-10');
    expect(rhythmWindow('2026-12-14', '2025-01-01').start).toBe('2026-11-17');
  });

  it('a day counts once it holds 15 active minutes', () => {
    const d = (date: string, activeSeconds: number) => ({ date, activeSeconds });
    expect(trackedDayKeys([d('2026-03-04', 3600), d('2026-03-02', 900), d('2026-03-01', 899), d('2026-03-03', 0)])).toEqual(['2026-03-02', '2026-03-04']);
  });
});

describe('words', () => {
  it.each([
    [0.4, '0 minutes'],
    [60, '1 hour'],
    [65, '1 hour 5 minutes'],
    [121, '2 hours 1 minute'],
  ])('%s minutes in words: %s', (m, text) => expect(durationInWords(m)).toBe(text));

  it('goal texts', () => {
    expect([goalText(480), goalText(450), goalText(45), hoursText(7.5), hoursText(8)]).toEqual(['8h', '7h 30m', '45m', '7.5h', '8h']);
  });
});

describe('clock times on the daylight-saving days in Berlin', () => {
  it.each([['2026-03-29'], ['2026-10-25'], ['2026-03-04']])('on %s a 10:00 session sits at 10:00 in every bucket and the peak', (day) => {
    const r = rec(day, '10:00', 120);
    expect(r.startMs).toBe(instantAtClockMinutes(day, 600));
    const facts = focusPeriodFacts({ start: day, end: day, days: [day] }, [r, rec(day, '10:00', 0, { id: 'empty' })], 480);
    expect(facts.hours[10]).toBe(60);
    expect(facts.hours[11]).toBe(60);
    const week = weekInsights([r, rec(addDays(day, -1), '10:00', 60), rec(addDays(day, -2), '10:00', 60)], { start: addDays(day, -6), end: day }, 480);
    expect(week.peak?.hour).toBe(10);
  });
});

function addDays(key: string, n: number) {
  const d = new Date(`${key}T12:00:00`);
  d.setDate(d.getDate() + n);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
}

describe('daily allocation project order', () => {
  it.each([
    ['the user\'s order, not the minutes', ['a', 'b', 'unassigned'], [{ projects: { b: 300, a: 20 } }], ['a', 'b']],
    ['projects without time in the range are left out', ['a', 'b', 'unassigned'], [{ projects: { a: 0, b: 5 } }, { projects: { unassigned: 9 } }], ['b', 'unassigned']],
    ['unknown ids follow, in the order met', ['a', 'unassigned'], [{ projects: { z: 50, a: 1 } }, { projects: { y: 70, z: 1 } }], ['a', 'z', 'y']],
  ] as [string, string[], { projects: Record<string, number> }[], string[]][])('%s', (_, known, days, order) => {
    expect(panelProjectOrder(known, days)).toEqual(order);
  });
});

describe('the home breakdown captions', () => {
  // Shares of the seconds, as the reports' shares of the same records (their minutes are not floored).
  it.each([
    ['active 14m 03s of 14m 20s', 843, 860, '98% of tracked time'],
    ['break 17s of 14m 20s, shown as 0m', 17, 860, '2% of tracked time'],
    ['active 13m 59s of 14m 00s', 839, 840, '100% of tracked time'],
    ['idle 0s', 0, 860, '0% of tracked time'],
    ['30s tracked, all active', 30, 30, '100% of tracked time'],
    ['nothing tracked', 0, 0, 'Nothing tracked yet'],
  ])('%s', (_, part, total, caption) => expect(shareCaption(part, total)).toBe(caption));
});
