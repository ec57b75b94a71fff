// The dashboard's first reads: the home page's reads started with the frame,
// and the rail's read of today taken from the page's read of its last days.
import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../../testing/fakeBridge';
import { addDaysToKey, formatDateKey } from '../services/timeFormat';
import { queryCache, refreshQueries } from './cache';
import { dashboardState } from './dashboardStores';
import { prefetchHomeReads, useAppUsage, useNotes, useRecords, useWeekRecords } from './hooks';
import { recordsLoader, rowsOfDays, weekLoader } from './loaders';
import { resolveRange } from './ranges';
import { endSharedReads } from './sharedReads';
import type { AppEntry, Row } from './records';
import { usageRowsReply } from '../../testing/usageRows';

const NOW = '2026-03-12T15:00:00.000Z'; // 16:00 in Berlin
const TODAY = '2026-03-12';

let entries: Row[] = [];
let segments: Row[] = [];

function entry(id: string, start: string, end: string, date: string, seconds: number) {
  entries.push({ id, user_id: 'u', project_id: null, entry_type: 'work', date_local: date, start_time: start, end_time: end, duration: seconds, productive_time: seconds, idle_time: 0, break_time: 0, is_active: 0 });
}
function segment(entryId: string, app: string, start: string, seconds: number) {
  segments.push({ id: `s${segments.length}`, user_id: 'u', time_entry_id: entryId, app_name: app, start_time: start, end_time: null, duration: seconds, productive_time: seconds, idle_time: 0, break_time: 0 });
}

function fixture(startText = (ms: number) => new Date(ms).toISOString()) {
  entries = [];
  segments = [];
  // The day before yesterday, yesterday across midnight, and two sessions today.
  entry('older', '2026-03-10T08:00:00.000Z', '2026-03-10T09:00:00.000Z', '2026-03-10', 3600);
  for (let i = 0; i < 6; i++) segment('older', 'Mail', startText(Date.parse('2026-03-10T08:00:00.000Z') + i * 600_000), 600);
  entry('night', '2026-03-11T22:30:00.000Z', '2026-03-11T23:30:00.000Z', '2026-03-11', 3600);
  for (let i = 0; i < 6; i++) segment('night', i % 2 ? 'Editor' : 'Terminal', startText(Date.parse('2026-03-11T22:30:00.000Z') + i * 600_000), 600);
  entry('morning', '2026-03-12T08:00:00.000Z', '2026-03-12T09:00:00.000Z', TODAY, 3600);
  for (let i = 0; i < 4; i++) segment('morning', i < 3 ? 'Editor' : 'Browser', startText(Date.parse('2026-03-12T08:00:00.000Z') + i * 900_000), 900);
  entry('noon', '2026-03-12T11:00:00.000Z', '2026-03-12T11:20:00.000Z', TODAY, 1200);
  segment('noon', 'Browser', startText(Date.parse('2026-03-12T11:00:00.000Z')), 1200);
}

const entriesOf = (start: string, end: string) => entries.filter((e) => String(e.date_local) >= start && String(e.date_local) <= end);
const segmentsOf = (start: string, end: string) =>
  segments.filter((s) => {
    const day = formatDateKey(Date.parse(String(s.start_time)));
    return day >= start && day <= end;
  });

describe('the dashboard first reads', () => {
  let fake: FakeBridge;
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(Date.parse(NOW));
    fixture();
    fake = installFakeBridge('dashboard');
    const range = (a: Record<string, unknown>) => [String(a.startDate), String(a.endDate)] as const;
    fake.handlers.set('get_projects_local', () => []);
    fake.handlers.set('get_clients_local', () => []);
    fake.handlers.set('get_time_entries_range_local', (a) => entriesOf(...range(a)));
    fake.handlers.set('get_usage_rows_local', async (a) => usageRowsReply(segmentsOf(...range(a))));
    fake.handlers.set('get_active_hours_local', () => []);
    fake.handlers.set('get_workbook_notes_range_local', () => []);
    fake.handlers.set('get_app_entries_summary_local', () => []);
    fake.handlers.set('get_app_icons_dir_local', () => '/icons');
  });
  afterEach(() => {
    endSharedReads();
    queryCache.clear();
    dashboardState.set({ ...dashboardState.get(), tracking: false });
    fake.uninstall();
    vi.useRealTimers();
  });

  const rowReads = () => fake.calls.filter((c) => c.cmd === 'get_usage_rows_local').map((c) => `${c.args.startDate}..${c.args.endDate}`);
  const week = resolveRange('last7', TODAY);

  /** Each read alone, one after the other. */
  async function alone() {
    const rail = await recordsLoader(TODAY, TODAY, () => null)();
    const home = await weekLoader(week.start, week.end, () => null)();
    fake.calls.length = 0;
    return { rail, home };
  }

  it("the rail's read of today while the page's week read runs takes its rows from it, with the same records as read alone", async () => {
    const expected = await alone();
    const home = weekLoader(week.start, week.end, () => null)();
    const rail = recordsLoader(TODAY, TODAY, () => null)();
    expect(await rail).toEqual(expected.rail);
    expect(await home).toEqual(expected.home);
    expect(rowReads()).toEqual([`${addDaysToKey(TODAY, -2)}..${addDaysToKey(TODAY, 1)}`]);
    // Today's sessions only, with their applications (the session across midnight is yesterday's).
    expect(expected.rail.map((r) => [r.id, r.apps.map((a) => a.name)])).toEqual([
      ['morning', ['Editor', 'Browser']],
      ['noon', ['Browser']],
    ]);
  });

  it('start times the page cannot place on a day as the store does, or a change announced while the week read runs: the rail reads for itself', async () => {
    // Start times without a zone.
    fixture((ms) => new Date(ms).toISOString().replace('T', ' ').replace('.000Z', ''));
    const expected = await alone();
    const home = weekLoader(week.start, week.end, () => null)();
    const rail = recordsLoader(TODAY, TODAY, () => null)();
    expect(await rail).toEqual(expected.rail);
    await home;
    expect(rowReads()).toEqual([`${addDaysToKey(TODAY, -2)}..${addDaysToKey(TODAY, 1)}`, `${addDaysToKey(TODAY, -1)}..${addDaysToKey(TODAY, 1)}`]);
    // A change: an asked refresh ends the sharing.
    fixture();
    fake.calls.length = 0;
    const again = weekLoader(week.start, week.end, () => null)();
    refreshQueries('nothing-here');
    const after = recordsLoader(TODAY, TODAY, () => null)();
    await Promise.all([again, after]);
    expect(rowReads()).toHaveLength(2);
  });

  it.each([
    ['2026-03-12T08:00:00.000Z', true],
    ['2026-03-12T09:00:00+01:00', true],
    ['2026-03-12T09:00Z', true],
    ['2026-03-12 08:00:00', false],
    ['2026-03-12T08:00:00', false],
    ['1741766400', false],
  ])('rowsOfDays: the start time %s can be placed: %s', (start, placed) => {
    const row = { time_entry_id: 'e', app_name: 'A', start_time: start, duration: 1, productive_time: 1, idle_time: 0, break_time: 0 } as AppEntry;
    expect(rowsOfDays([row], TODAY, TODAY)).toEqual(placed ? [row] : null);
  });

  it('rowsOfDays keeps the rows that start on the days, by the local day, in their order', () => {
    const at = (start: string) => ({ time_entry_id: 'e', app_name: start, start_time: start, duration: 1, productive_time: 1, idle_time: 0, break_time: 0 }) as AppEntry;
    // 23:30 UTC on the 11th is 00:30 on the 12th in Berlin; 23:30 UTC on the 12th is the 13th.
    const rows = ['2026-03-11T22:59:00.000Z', '2026-03-11T23:30:00.000Z', '2026-03-12T12:00:00+05:00', '2026-03-12T22:59:59.000Z', '2026-03-12T23:30:00.000Z'].map(at);
    expect(rowsOfDays(rows, TODAY, TODAY)?.map((r) => r.start_time)).toEqual(['2026-03-11T23:30:00.000Z', '2026-03-12T12:00:00+05:00', '2026-03-12T22:59:59.000Z']);
  });

  it("the home page's reads, its rows among them, start with the frame under its hooks' keys: the page and the rail mounted then read nothing more", async () => {
    let rowsIn!: () => void;
    const held = new Promise<void>((resolve) => (rowsIn = resolve));
    fake.handlers.set('get_usage_rows_local', async (a) => {
      await held;
      return usageRowsReply(segmentsOf(String(a.startDate), String(a.endDate)));
    });
    prefetchHomeReads();
    await vi.waitFor(() => expect(fake.calls.some((c) => c.cmd === 'get_workbook_notes_range_local')).toBe(true));
    // The rows are asked for at once, before anything is mounted.
    expect(rowReads()).toEqual([`${addDaysToKey(TODAY, -2)}..${addDaysToKey(TODAY, 1)}`]);
    const { result } = renderHook(() => ({
      rail: useRecords('today'),
      week: useWeekRecords({ start: week.start, end: week.end }),
      notes: useNotes({ start: TODAY, end: TODAY }),
      apps: useAppUsage({ start: TODAY, end: TODAY }),
    }));
    // Until the rows are in, the rail waits for the page's read.
    await act(async () => {
      await vi.waitFor(() => expect(result.current.apps.loading).toBe(false));
    });
    expect(result.current.rail.loading).toBe(true);
    rowsIn();
    await act(async () => {
      await vi.waitFor(() => expect(result.current.week.loading || result.current.rail.loading).toBe(false));
    });
    const counts = (cmd: string) => fake.calls.filter((c) => c.cmd === cmd).length;
    expect(rowReads()).toEqual([`${addDaysToKey(TODAY, -2)}..${addDaysToKey(TODAY, 1)}`]);
    expect(counts('get_workbook_notes_range_local')).toBe(1);
    expect(counts('get_app_entries_summary_local')).toBe(1);
    expect(counts('get_app_icons_dir_local')).toBe(1);
    // Today's rows: the night session's after midnight, then today's sessions'.
    expect(result.current.week.todayRows?.map((r) => r.app_name)).toEqual(['Editor', 'Terminal', 'Editor', 'Editor', 'Editor', 'Editor', 'Browser', 'Browser']);
    expect(result.current.rail.records.map((r) => r.id)).toEqual(['morning', 'noon']);
  });

  it('tracking started between the early reads and the page: the page reads its week again on mount', async () => {
    prefetchHomeReads();
    await vi.waitFor(() => expect(queryCache.snapshot(`week:${week.start}:${week.end}`)?.data).toBeDefined());
    const before = fake.calls.filter((c) => c.cmd === 'get_time_entries_range_local').length;
    dashboardState.set({ ...dashboardState.get(), tracking: true });
    const { result, unmount } = renderHook(() => useWeekRecords({ start: week.start, end: week.end }));
    await act(async () => {
      await vi.waitFor(() => expect(fake.calls.filter((c) => c.cmd === 'get_time_entries_range_local').length).toBeGreaterThan(before));
    });
    expect(result.current.records.length).toBeGreaterThan(0);
    unmount();
  });
});
