// The active hours of a week: the interface's own computation from the raw
// rows on the fixture of tests/commands/app_usage/active_hours_host_test.cpp
// (the store's get_active_hours_local answers the same table there), and the
// home page's week read, where the store answers for the days before
// yesterday, against the records read from every raw row.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../../testing/fakeBridge';
import { addDaysToKey, formatDateKey } from '../services/timeFormat';
import { weekInsights } from '../../dashboard/pages/home/HomeInsights';
import { recordsLoader, weekLoader } from './loaders';
import { toAppEntry, toTimeEntry } from './mappers';
import { entriesToSessions } from './sessionAdapter';
import { dailyBreakdown, hourlyActivity } from './summaries';
import type { Row } from './records';
import { usageColumns, usageRowsReply } from '../../testing/usageRows';

type Hours = Record<string, Record<number, number>>;

const entries: Row[] = [];
const segments: Row[] = [];

function session(id: string, start: string, end: string | null, date: string, productive: number, idle: number, breaks: number, type = 'work') {
  entries.push({
    id,
    user_id: 'u',
    project_id: null,
    entry_type: type,
    date_local: date,
    start_time: start,
    end_time: end,
    duration: productive + idle + breaks,
    productive_time: productive,
    idle_time: idle,
    break_time: breaks,
    is_active: end ? 0 : 1,
  });
}
function segment(entry: string, start: string, productive: number, idle = 0, breaks = 0) {
  segments.push({
    id: `${entry}-${segments.length}`,
    user_id: 'u',
    time_entry_id: entry,
    app_name: 'Editor',
    start_time: start,
    end_time: null,
    duration: productive + idle + breaks,
    productive_time: productive,
    idle_time: idle,
    break_time: breaks,
  });
}

// 23:30 to 00:30 (CET) in six segments of ten minutes.
session('night', '2026-03-10T22:30:00.000Z', '2026-03-10T23:30:00.000Z', '2026-03-10', 3600, 0, 0);
for (let i = 0; i < 6; i++) segment('night', new Date(Date.parse('2026-03-10T22:30:00.000Z') + i * 600_000).toISOString(), 600);
// 09:00: twenty active minutes; a gap; ten active, ten idle; ten idle; ten more of the session's totals.
session('day', '2026-03-12T08:00:00.000Z', '2026-03-12T09:00:00.000Z', '2026-03-12', 2400, 1200, 0);
segment('day', '2026-03-12T08:00:00.000Z', 1200);
segment('day', '2026-03-12T08:30:00.000Z', 600, 600);
segment('day', '2026-03-12T08:50:00.000Z', 0, 600);
// A break session's segments are not its strip.
session('pause', '2026-03-12T10:00:00.000Z', '2026-03-12T10:30:00.000Z', '2026-03-12', 0, 0, 1800, 'break');
segment('pause', '2026-03-12T10:00:00.000Z', 1800);
// An hour over the clocks going forward, and one over the clocks going back.
session('spring', '2026-03-29T00:30:00.000Z', '2026-03-29T01:30:00.000Z', '2026-03-29', 3600, 0, 0);
segment('spring', '2026-03-29T00:30:00.000Z', 3600);
session('autumn', '2026-10-25T00:30:00.000Z', '2026-10-25T01:30:00.000Z', '2026-10-25', 3600, 0, 0);
segment('autumn', '2026-10-25T00:30:00.000Z', 3600);
// Still open from 08:00 CET with nothing written yet.
entries.push({ id: 'open', user_id: 'u', entry_type: 'work', date_local: '2026-03-13', start_time: '2026-03-13T07:00:00.000Z', end_time: null, duration: 0, productive_time: 0, idle_time: 0, break_time: 0, is_active: 1 });

const AT_0745 = Date.parse('2026-03-13T07:45:00.000Z');

const entriesOf = (start: string, end: string) =>
  entries.filter((e) => String(e.date_local) >= start && String(e.date_local) <= end).sort((a, b) => (String(a.start_time) < String(b.start_time) ? 1 : -1));
const segmentsOf = (start: string, end: string) =>
  segments.filter((s) => {
    const day = formatDateKey(Date.parse(String(s.start_time)));
    return day >= start && day <= end;
  });

/** What the interface works out from every raw row of the days. */
function rawHours(start: string, end: string, nowMs: number) {
  const records = entriesToSessions(entriesOf(start, end).map(toTimeEntry), segmentsOf(addDaysToKey(start, -1), addDaysToKey(end, 1)).map(toAppEntry), { nowMs });
  return hourlyActivity(records);
}

const withoutZeros = (hours: Record<string, number[]>): Hours =>
  Object.fromEntries(Object.entries(hours).map(([date, values]) => [date, Object.fromEntries(values.flatMap((v, h) => (v ? [[h, v]] : [])))]));

describe('active hours from the raw rows', () => {
  it.each([
    ['the midnight session fills both days', '2026-03-10', '2026-03-10', { '2026-03-10': { 23: 30 }, '2026-03-11': { 0: 30 } }],
    ["a session belongs to its own day's range only", '2026-03-11', '2026-03-11', {}],
    ["gaps, idle and the totals' rest; the break session adds nothing", '2026-03-12', '2026-03-12', { '2026-03-12': { 9: 30, 10: 10 } }],
    ['an open session runs to the moment given', '2026-03-13', '2026-03-13', { '2026-03-13': { 8: 45 } }],
    ['the clocks going forward', '2026-03-29', '2026-03-29', { '2026-03-29': { 1: 30, 3: 30 } }],
    ['the clocks going back', '2026-10-25', '2026-10-25', { '2026-10-25': { 2: 60 } }],
    ['a range of several days', '2026-03-10', '2026-03-13', { '2026-03-10': { 23: 30 }, '2026-03-11': { 0: 30 }, '2026-03-12': { 9: 30, 10: 10 }, '2026-03-13': { 8: 45 } }],
  ] as [string, string, string, Hours][])('%s', (_name, start, end, expected) => {
    expect(withoutZeros(rawHours(start, end, AT_0745))).toEqual(expected);
  });
});

describe('the home page week read', () => {
  let fake: FakeBridge;
  beforeEach(() => {
    fake = installFakeBridge();
    const range = (a: Record<string, unknown>) => [String(a.startDate), String(a.endDate)] as const;
    fake.handlers.set('get_projects_local', () => []);
    fake.handlers.set('get_clients_local', () => []);
    fake.handlers.set('get_time_entries_range_local', (a) => entriesOf(...range(a)));
    fake.handlers.set('get_usage_rows_local', (a) => usageRowsReply(segmentsOf(...range(a))));
    // The store's answer, as the raw rows give it (its own agreement with them is the host test's).
    fake.handlers.set('get_active_hours_local', (a) =>
      Object.entries(rawHours(...range(a), Number(a.nowMs))).map(([date, hours]) => ({ date, hours })),
    );
  });
  afterEach(() => {
    fake.uninstall();
    vi.useRealTimers();
  });

  it.each([
    ['a week with a session across midnight and an open one', '2026-03-13T07:45:00.000Z', 0],
    ['a week with segments today and a session across midnight before', '2026-03-12T12:00:00.000Z', 4],
    ['a week over the clocks going forward', '2026-03-31T10:00:00.000Z', 0],
    ['a week over the clocks going back', '2026-10-27T10:00:00.000Z', 0],
  ])('%s: the same figures as from every raw row, no rows of the days before yesterday, and today\'s rows', async (_name, now, todayCount) => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(Date.parse(now));
    const end = formatDateKey(Date.now());
    const start = addDaysToKey(end, -6);
    const week = await weekLoader(start, end, () => null)();
    const rowReads = fake.calls.filter((c) => c.cmd === 'get_usage_rows_local').map((c) => c.args.startDate);
    const full = await recordsLoader(start, end, () => null)();
    const range = { start, end };
    expect(Object.keys(week.hours).length).toBeGreaterThan(0);
    expect(weekInsights(week.records, range, 480, week.hours)).toEqual(weekInsights(full, range, 480));
    expect(week.hours).toEqual(hourlyActivity(full));
    expect(dailyBreakdown(week.records, range)).toEqual(dailyBreakdown(full, range));
    const lastTwo = (list: typeof full) => list.filter((r) => r.date >= addDaysToKey(end, -1));
    expect(lastTwo(week.records)).toEqual(lastTwo(full));
    expect(rowReads).toEqual([addDaysToKey(end, -2)]);
    // Today's rows for the timeline come from the same read, as the read of today alone answers them.
    expect(week.todayRows).toEqual(segmentsOf(end, end).map(usageColumns));
    expect(week.todayRows).toHaveLength(todayCount);
  });
});
