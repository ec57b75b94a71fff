import { describe, expect, it } from 'vitest';
import type { AppEntry, TimeEntry } from './records';
import { entriesToSessions, entryToSession, sessionTotals } from './sessionAdapter';

const entry = (over: Partial<TimeEntry>): TimeEntry => ({
  id: 'e1',
  user_id: 'u',
  entry_type: 'work',
  start_time: '2026-03-04T09:00:00.000Z',
  productive_time: 0,
  idle_time: 0,
  break_time: 0,
  is_active: false,
  context_switches_count: 0,
  created_at: '2026-03-04T09:00:00.000Z',
  updated_at: '2026-03-04T09:00:00.000Z',
  synced: 0,
  sync_version: 1,
  ...over,
});

const app = (over: Partial<AppEntry>): AppEntry => ({
  id: 'a',
  user_id: 'u',
  time_entry_id: 'e1',
  app_name: 'code',
  start_time: '2026-03-04T09:00:00.000Z',
  duration: 0,
  productive_time: 0,
  idle_time: 0,
  break_time: 0,
  ...over,
});

const NOW = Date.parse('2026-03-04T12:00:00.000Z');

describe('session adapter', () => {
  it('counts unexplained time of a finished entry as idle', () => {
    const r = entryToSession(
      entry({ end_time: '2026-03-04T10:00:00.000Z', duration: 3600, productive_time: 3000, idle_time: 300 }),
      [],
      { nowMs: NOW },
    );
    expect([r.duration, r.active, r.idle, r.break]).toEqual([60, 50, 10, 0]);
  });

  it('a break entry without break time is all break and titled Break', () => {
    const r = entryToSession(entry({ entry_type: 'break', end_time: '2026-03-04T09:10:00.000Z', duration: 600 }), [], { nowMs: NOW });
    expect([r.break, r.title]).toEqual([10, 'Break']);
    expect(entryToSession(entry({ entry_type: 'break', note: ' walk ', duration: 600, end_time: '2026-03-04T09:10:00.000Z' }), []).title).toBe('walk');
  });

  it('a running entry grows to the time elapsed, the excess counted active', () => {
    const now = Date.parse('2026-03-04T09:10:00.000Z');
    const t = sessionTotals(entry({ duration: 360, productive_time: 300, idle_time: 60 }), now);
    expect(t.duration).toBe(600);
    expect(t.productive).toBe(300 + 240);
    const r = entryToSession(entry({ duration: 360, productive_time: 300, idle_time: 60 }), [], { nowMs: now });
    expect([r.duration, r.active, r.isLive, r.endMs]).toEqual([10, 9, true, now]);
  });

  it.each([
    [{ id: 'live-xyz', startTime: '2026-03-04T11:00:00.000Z' }, 'live-xyz'],
    [{ startTime: '2026-03-04T11:00:00.000Z' }, 'live-2026-03-04T11:00:00.000Z'],
  ])('a live snapshot matching no entry adds a session %#', (live, id) => {
    const list = entriesToSessions([entry({ end_time: '2026-03-04T09:30:00.000Z', duration: 1800 })], [], { live, nowMs: NOW });
    expect(list.map((r) => r.id)).toEqual(['e1', id]);
    expect(list[1].isLive).toBe(true);
    expect(list[1].duration).toBe(60);
  });

  it('a live snapshot raises the counters of its open entry', () => {
    const list = entriesToSessions([entry({ productive_time: 60 })], [], {
      live: { id: 'e1', startTime: '2026-03-04T09:00:00.000Z', productive: 600 },
      nowMs: Date.parse('2026-03-04T09:10:00.000Z'),
    });
    expect(list).toHaveLength(1);
    expect(list[0].active).toBe(10);
  });

  it('places segments on clock minutes: touching ones join, a gap moves the next one', () => {
    const r = entryToSession(
      entry({ end_time: '2026-03-04T10:00:00.000Z', duration: 3600, productive_time: 1800, idle_time: 0 }),
      [
        app({ start_time: '2026-03-04T09:00:00.000Z', productive_time: 600 }),
        app({ id: 'b', start_time: '2026-03-04T09:10:20.000Z', productive_time: 600 }),
        app({ id: 'c', start_time: '2026-03-04T09:40:00.000Z', productive_time: 600, app_name: 'chrome' }),
      ],
      { nowMs: NOW },
    );
    // 09:00 UTC is 10:00 in Berlin: minute 600 of the day.
    expect(r.segments.map((s) => [s.type, Math.round(s.start), Math.round(s.minutes)])).toEqual([
      ['active', 600, 20],
      ['active', 640, 10],
      ['idle', 650, 30],
    ]);
    expect(r.apps.map((a) => [a.id, a.minutes])).toEqual([
      ['vscode', 20],
      ['chrome', 10],
    ]);
  });

  it('a session on the day the clocks go forward sits at its clock minute', () => {
    // 2026-03-29 in Berlin: 02:00 becomes 03:00; a 10:00 session is 540 elapsed minutes after midnight.
    const r = entryToSession(entry({ start_time: '2026-03-29T08:00:00.000Z', end_time: '2026-03-29T09:00:00.000Z', duration: 3600, productive_time: 3600 }), []);
    expect(r.start).toBe('10:00');
    expect(r.segments[0].start).toBe(600);
  });

  it('a session without a project is unassigned; an unparsable start is left out', () => {
    const list = entriesToSessions([entry({ end_time: '2026-03-04T09:01:00.000Z' }), entry({ id: 'bad', start_time: 'soon' })], []);
    expect(list.map((r) => [r.id, r.projectId])).toEqual([['e1', 'unassigned']]);
  });
});

describe("session records from a range summary's application folds", () => {
  const entries = [
    entry({ id: 'e1', end_time: '2026-03-04T10:00:00.000Z', duration: 3600, productive_time: 3000, idle_time: 600 }),
    entry({ id: 'e2', entry_type: 'break', start_time: '2026-03-04T10:00:00.000Z', end_time: '2026-03-04T10:15:00.000Z', duration: 900, break_time: 900 }),
  ];
  const rows = [
    app({ time_entry_id: 'e1', app_name: 'code', start_time: '2026-03-04T09:00:00.000Z', duration: 1200, productive_time: 1200 }),
    app({ time_entry_id: 'e1', app_name: 'Code', icon_key: 'code-icon', start_time: '2026-03-04T09:20:00.000Z', duration: 600, productive_time: 500, idle_time: 100 }),
    app({ time_entry_id: 'e1', app_name: 'firefox', start_time: '2026-03-04T09:30:00.000Z', duration: 1800, productive_time: 1300, idle_time: 500 }),
    app({ time_entry_id: 'e2', app_name: 'firefox', start_time: '2026-03-04T10:00:00.000Z', duration: 900, productive_time: 900 }),
  ];
  // What the store answers for these rows: one fold per session and application name, in the order each first starts.
  const appFolds = new Map([
    ['e1', [
      { app_name: 'code', minutes: 20, tracked: 20 },
      { app_name: 'Code', icon_key: 'code-icon', minutes: 500 / 60, tracked: 10 },
      { app_name: 'firefox', minutes: 1300 / 60, tracked: 30 },
    ]],
    ['e2', [{ app_name: 'firefox', minutes: 15, tracked: 15 }]],
  ]);

  it('have the applications, titles and totals of the records made from the rows', () => {
    const fromRows = entriesToSessions(entries, rows, { nowMs: NOW });
    const fromFolds = entriesToSessions(entries, [], { nowMs: NOW, appFolds });
    const shown = (records: typeof fromRows) =>
      records.map((r) => ({ id: r.id, title: r.title, apps: r.apps, duration: r.duration, active: r.active, idle: r.idle, break: r.break }));
    expect(shown(fromFolds)).toEqual(shown(fromRows));
    // "code" and "Code" are one application: their folds are added up, the icon from the one that has it.
    expect(fromFolds[0].apps.map((a) => [a.minutes, a.iconKey])).toEqual([
      [20 + 500 / 60, 'code-icon'],
      [1300 / 60, undefined],
    ]);
    expect(fromFolds[1].apps).toEqual([]);
  });

  it('lay each strip from its totals', () => {
    const [work] = entriesToSessions(entries, [], { nowMs: NOW, appFolds });
    expect(work.segments.map((s) => [s.type, s.minutes])).toEqual([
      ['active', 50],
      ['idle', 10],
    ]);
  });
});
