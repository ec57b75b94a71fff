// The report pages' reads of a range against their former reads, in the real
// backend (vantory-host) in Europe/Berlin: the report's yesterday and today
// come from the store's range summary instead of every usage row of those
// days, and the Focus page's app visits of the days before yesterday from a
// read of their own kept between polls. The figures the pages show are the
// same: totals, days, projects, applications, active hours and the Focus
// facts; and the records are those made of every raw row, strips included
// (the rhythm page's and the report's day timeline's), over sessions across
// midnight (into yesterday, into today), a session open now, a day with no
// rows and the clocks changing yesterday.
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { HOST_PATH, hostAvailable, startHost, type HostRun } from '../../../../tests/host/hostBridge.mjs';
import { localData } from '../../../kit/data/localData';
import { primeViewCaches, recordsLoader, reportLoader, splitAtYesterday } from '../../../kit/data/loaders';
import type { LiveEntrySnapshot, SessionRecord } from '../../../kit/data/sessionRecord';
import { entriesToSessions } from '../../../kit/data/sessionAdapter';
import { appTotals, dailyBreakdown, hourlyActivity, weekdayHourMatrix } from '../../../kit/data/summaries';
import { projectById } from '../../../kit/data/viewModels';
import { invoke } from '../../../kit/shell';
import { instantAtClockMinutes } from '../../../kit/services/clockMinutes';
import { addDaysToKey, dateKeysBetween } from '../../../kit/services/timeFormat';
import { focusPeriodFacts } from '../focus/focusFacts';
import { visitsLoader } from '../focus/useFocusFacts';
import { reportSummary } from '../reports/reportSummary';

const runs = hostAvailable();
if (!runs) console.warn(`vantory-host not built at ${HOST_PATH}; the report reads run is skipped`);

// Monday 30 March 2026, 10:45 in Berlin: the clocks went forward yesterday at 02:00.
const TODAY = '2026-03-30';
const NOW = instantAtClockMinutes(TODAY, 10 * 60 + 45);
const at = (day: string, clock: number) => new Date(instantAtClockMinutes(day, clock)).toISOString();

/** What the report read answered before: the days before yesterday from the summary, yesterday and today from every usage row. */
async function formerReport(start: string, end: string, live: LiveEntrySnapshot | null) {
  const { closed, open } = splitAtYesterday(start, end);
  let records: SessionRecord[] = [];
  let hours: Record<string, number[]> = {};
  if (closed) {
    await primeViewCaches();
    const summary = await localData.getRangeSummary({ startDate: closed.start, endDate: closed.end, nowMs: Date.now() });
    records = entriesToSessions(summary.entries, [], { nowMs: Date.now(), projectName: (id) => projectById(id).name, appFolds: summary.apps });
    hours = summary.hours;
  }
  if (open) {
    const full = await recordsLoader(open.start, open.end, () => live)();
    records = [...records, ...full];
    hours = hourlyActivity(full, hours);
  }
  return { records, hours };
}

/** Everything the two pages show of a range's records and hours. */
function figures(records: readonly SessionRecord[], hours: Record<string, number[]>, range: { start: string; end: string }) {
  const days = { ...range, days: dateKeysBetween(range.start, range.end) };
  const { records: kept, ...focus } = focusPeriodFacts(days, records, 480, null, hours);
  return {
    records: records.map(({ segments: _strip, ...rest }) => rest),
    report: reportSummary(records, range, 480),
    days: dailyBreakdown(records, range),
    apps: appTotals(records),
    focus: { ...focus, kept: kept.length },
    weekdays: weekdayHourMatrix(records, hours),
    hours,
  };
}

let host: HostRun;
let openId = '';
let alphaId = '';
beforeAll(async () => {
  if (!runs) return;
  host = await startHost();
  window.__vantory = host.bridge;
  const alpha = ((await invoke('create_project_local', { name: 'Alpha', color: '#3B82F6' })) as { id: string }).id;
  alphaId = alpha;
  // A session from `start` (day, clock minutes) of `segments` [clock offset in minutes, app, active s, idle s]; finished unless `open`.
  const session = async (day: string, clock: number, segments: [number, string, number, number][], opts: { project?: string | null; type?: string; open?: boolean } = {}) => {
    const entry = await localData.createTimeEntry({ project_id: opts.project ?? null, entry_type: opts.type ?? 'work', start_time: at(day, clock) });
    for (const [offset, app, active, idle] of segments) {
      await localData.insertAppEntry({
        time_entry_id: entry.id,
        project_id: null,
        app_name: app,
        icon_key: app === 'Code' ? 'code-icon' : null,
        start_time: at(day, clock + offset),
        duration: active + idle,
        productive_time: opts.type === 'break' ? 0 : active,
        idle_time: idle,
        break_time: opts.type === 'break' ? active : 0,
      });
    }
    const active = segments.reduce((s, [, , a]) => s + a, 0);
    const idle = segments.reduce((s, [, , , i]) => s + i, 0);
    await localData.checkpointTracking(entry.id, {
      end_time: opts.open ? null : at(day, clock + 60),
      duration: opts.open ? active + idle : 3600,
      productive_time: opts.type === 'break' ? 0 : opts.open ? active : Math.max(active, 3000),
      idle_time: idle,
      break_time: opts.type === 'break' ? 3600 : 0,
      is_active: !!opts.open,
    });
    return entry.id;
  };
  // Nothing on the 25th.
  await session('2026-03-26', 9 * 60, [[0, 'Code', 1200, 0], [30, 'Visual Studio Code', 600, 300], [50, 'Slack', 0, 600]], { project: alpha });
  await session('2026-03-26', 11 * 60, [[0, 'Slack', 1800, 0]], { type: 'break' });
  await session('2026-03-27', 23 * 60 + 30, [[0, 'Code', 1800, 0], [30, 'Firefox', 1800, 0]]);
  // The day before yesterday into yesterday.
  await session('2026-03-28', 23 * 60 + 40, [[0, 'Code', 1200, 0], [20, 'Terminal', 1500, 300]], { project: alpha });
  // Over the clocks going forward (01:30 CET to 03:30 CEST), and yesterday into today.
  await session('2026-03-29', 90, [[0, 'Code', 1800, 0], [10, 'Slack', 600, 0], [20, 'Code', 1200, 0]]);
  await session('2026-03-29', 23 * 60 + 30, [[0, 'Firefox', 2400, 600], [50, 'Code', 600, 0]], { project: alpha });
  await session(TODAY, 8 * 60, [[0, 'Code', 900, 0], [25, 'Slack', 900, 300], [45, 'Code', 600, 0]]);
  // Open since 10:00, its last checkpoint ten minutes in.
  openId = await session(TODAY, 10 * 60, [[0, 'Code', 300, 0], [5, 'Terminal', 300, 0]], { project: alpha, open: true });
}, 120_000);
afterAll(async () => {
  if (!runs) return;
  delete window.__vantory;
  expect(await host.close()).toBe(0);
});
afterEach(() => vi.useRealTimers());

const RANGES: [string, string, string][] = [
  ['a week ending today', '2026-03-24', TODAY],
  ['yesterday and today', '2026-03-29', TODAY],
  ['today alone', TODAY, TODAY],
  ['yesterday alone, the clocks changing', '2026-03-29', '2026-03-29'],
  ['days before yesterday only, one with no rows', '2026-03-25', '2026-03-28'],
  ['the month', '2026-03-01', '2026-03-31'],
];

describe.skipIf(!runs)('the report and Focus reads against vantory-host', () => {
  const lives: [string, () => LiveEntrySnapshot | null][] = [
    ['nothing running', () => null],
    ['the open session running', () => ({ id: openId, startTime: at(TODAY, 10 * 60), projectId: null, entryType: 'work' })],
    // Begun yesterday at 23:30, so none of today's stored sessions; the snapshot adds it.
    ['a session the days do not hold running', () => ({ id: null, startTime: at('2026-03-29', 23 * 60 + 30), entryType: 'work' })],
  ];
  it.each(RANGES)('%s: the same figures as the former read, with no usage rows read', async (_name, start, end) => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(NOW);
    const range = { start, end };
    for (const [what, live] of lives) {
      const was = await formerReport(start, end, live());
      const spy = vi.spyOn(window.__vantory!, 'invoke');
      const now = await reportLoader(start, end, live)();
      const asked = spy.mock.calls.map(([cmd]) => cmd);
      spy.mockRestore();
      expect(asked, what).not.toContain('get_usage_rows_local');
      expect(figures(now.records, now.hours, range), `${what}, ${start} to ${end}`).toEqual(figures(was.records, was.hours, range));
    }
  });

  it.each(RANGES)('%s: the records of every raw row, their strips too, and their active hours', async (_name, start, end) => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(NOW);
    for (const [what, live] of lives) {
      const full = await recordsLoader(start, end, live)();
      const now = await reportLoader(start, end, live)();
      expect(now.records, `${what}, ${start} to ${end}`).toEqual(full);
      expect(now.hours, `${what}, ${start} to ${end}`).toEqual(hourlyActivity(full));
    }
  });

  it('the fixture holds what the reads have to get right', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(NOW);
    const { records, hours } = await formerReport('2026-03-24', TODAY, null);
    const live = records.filter((r) => r.isLive);
    expect(live).toHaveLength(1);
    // The open session has grown past its checkpoint to the moment.
    expect(live[0].active).toBeCloseTo(45, 6);
    expect(records.some((r) => r.date === '2026-03-25')).toBe(false);
    // Yesterday's hours hold the session from the day before and the hours around the change.
    expect(hours['2026-03-29'][0]).toBeGreaterThan(0);
    expect(hours['2026-03-29'][2]).toBe(0);
    expect(hours['2026-03-29'][3]).toBeGreaterThan(0);
    expect(hours[TODAY][0]).toBeGreaterThan(0);
    expect(records.find((r) => r.date === '2026-03-26')?.apps.map((a) => a.name)).toContain('Slack');
  });

  it.each(RANGES)('%s: the same app visits as one read of the range', async (_name, start, end) => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(NOW);
    const whole = await localData.getAppVisits({ startDate: start, endDate: end, sessionsFrom: addDaysToKey(start, -1) });
    expect(await visitsLoader(start, end)()).toEqual(whole);
  });

  it('a session begun the evening before the range keeps its project after midnight', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(NOW);
    // Alpha's session of the 28th at 23:40 has its Terminal segment at 00:00 on the 29th.
    const { latest } = await visitsLoader('2026-03-29', '2026-03-29')();
    expect(latest.date).toBe('2026-03-29');
    expect(latest.visits[0]).toMatchObject({ app: 'Terminal', minute: 0, context: alphaId });
  });
});
