import { afterEach, describe, expect, it } from 'vitest';
import { activityTrend, dailyBreakdown, hourlyActivity, peakHours, summarizeRecords, hourTotals, weekdayHourMatrix, appTotals } from './summaries';
import { formatDayLabel, formatMinutesShort, rangeOf, resolveRange, wholeMinuteParts } from './ranges';
import { setBillingPrefs, setProjectsCache, toClientView, initialsOf } from './viewModels';
import { sessionRecord } from '../../testing/sessionRecords';
import { viewerOf } from './hooks';
import { loadClientRows } from './loaders';
import { installFakeBridge } from '../../testing/fakeBridge';

const rec = sessionRecord;

const project = (id: string, billing_method: string, rate: number) => ({ id, name: id, billing_method, rate, status: 'active' });

afterEach(() => {
  setBillingPrefs({});
  setProjectsCache([]);
});

describe('summaries and earnings', () => {
  it.each([
    ['two sessions of a fixed-fee project add its fee once', [rec({ projectId: 'f' }), rec({ projectId: 'f' })], 500],
    ['only zero-length sessions add no fee', [rec({ projectId: 'f', duration: 0, active: 0 })], 0],
    ['an hourly project earns its billable hours', [rec({ projectId: 'h', active: 50, idle: 10 })], 60],
    ['an hourly project with rate 0 earns nothing', [rec({ projectId: 'z' })], 0],
  ])('%s', (_name, records, earnings) => {
    setProjectsCache([project('f', 'fixed', 500), project('h', 'hourly', 60), project('z', 'hourly', 0)]);
    expect(summarizeRecords(records).earnings).toBeCloseTo(earnings);
  });

  it('with idle billing off a 50 active + 10 idle session at 60 an hour earns 50', () => {
    setProjectsCache([project('h', 'hourly', 60)]);
    setBillingPrefs({ billIdle: false });
    const s = summarizeRecords([rec({ projectId: 'h', active: 50, idle: 10 })]);
    expect([s.earnings, s.billable, s.activePercent, s.sessions]).toEqual([50, 50, 83, 1]);
  });

  it('totals are zero without records', () => {
    expect(summarizeRecords([])).toEqual({ total: 0, active: 0, idle: 0, break: 0, billable: 0, earnings: 0, sessions: 0, activePercent: 0 });
  });

  it('an active segment across midnight splits into hour 23 and hour 0 of the next date', () => {
    const h = hourlyActivity([rec({ segments: [{ type: 'active', start: 1430, minutes: 20 }] })]);
    expect(h['2026-03-04'][23]).toBeCloseTo(10);
    expect(h['2026-03-05'][0]).toBeCloseTo(10);
  });

  it('peak hours need three days and the best adjacent pair', () => {
    const totals = new Array(24).fill(0);
    totals[9] = 30;
    totals[10] = 40;
    totals[14] = 60;
    expect(peakHours(totals, 2)).toBeNull();
    expect(peakHours(totals, 3)).toEqual({ hour: 9, minutes: 70 });
    expect(peakHours(new Array(24).fill(0), 5)).toBeNull();
  });

  it('weekday matrix puts a Wednesday in row 2', () => {
    const m = weekdayHourMatrix([rec({ segments: [{ type: 'active', start: 600, minutes: 30 }] })]);
    expect(m[2][10]).toBe(30);
    expect(hourTotals(m)[10]).toBe(30);
  });

  it('daily breakdown lists every day and every project, trend groups weeks past 7 days', () => {
    setProjectsCache([project('p', 'none', 0)]);
    const range = { start: '2026-03-02', end: '2026-03-04' };
    const days = dailyBreakdown([rec({ projectId: 'p' })], range);
    expect(days.map((d) => d.date)).toEqual(['2026-03-02', '2026-03-03', '2026-03-04']);
    expect(days[2].projects).toEqual({ p: 60, unassigned: 0 });
    const trend = activityTrend([rec({ active: 30 })], { start: '2026-02-23', end: '2026-03-04' });
    expect(trend.map((w) => [w.date, w.percent])).toEqual([
      ['2026-02-23', 0],
      ['2026-03-02', 50],
    ]);
  });

  it('app totals merge by id', () => {
    const apps = appTotals([
      rec({ apps: [{ id: 'vscode', name: 'Visual Studio Code', minutes: 5, tracked: 5 }] }),
      rec({ apps: [{ id: 'vscode', name: 'Visual Studio Code', minutes: 7, tracked: 9, iconKey: 'k' }, { id: 'x', name: 'x', minutes: 0, tracked: 1 }] }),
    ]);
    expect(apps).toEqual([{ id: 'vscode', name: 'Visual Studio Code', minutes: 12, iconKey: 'k' }]);
  });
});

describe('ranges and labels', () => {
  it.each([
    ['week', '2026-03-08', '2026-03-02'],
    ['month', '2026-03-08', '2026-03-01'],
    ['last28', '2026-03-08', '2026-02-09'],
    ['today', '2026-03-08', '2026-03-08'],
    ['nonsense', '2026-03-08', '2026-03-02'],
  ])('resolveRange(%s) on %s starts %s', (key, today, start) => {
    const r = resolveRange(key, today);
    expect([r.start, r.end, r.days.length]).toEqual([start, today, r.days.length]);
    expect(r.days[0]).toBe(start);
  });

  it.each([
    [45, '45m'],
    [60, '1h'],
    [65, '1h 5m'],
  ])('formatMinutesShort(%d) = %s', (m, text) => expect(formatMinutesShort(m)).toBe(text));

  it.each([
    ['each rounded, when that adds up', [2.6, 0.2], 2.8, [3, 0]],
    ['the spare minute to the largest remainder', [2.78, 0.68], 3.47, [3, 0]],
    ['ties to the earlier part', [1.5, 1.5], 3, [2, 1]],
    ['three halves share two minutes', [0.5, 0.5, 0.5], 1.5, [1, 1, 0]],
    ['parts short of the whole keep their own rounded sum', [1.4, 1.4], 5, [2, 1]],
    ['parts over the whole give back from the smallest remainder', [1.9, 1.2, 1.1], 2.2, [1, 1, 0]],
    ['whole minutes unchanged', [120, 25, 0], 145, [120, 25, 0]],
    ['nothing, negative or not a number counts as 0', [Number.NaN, -3, 0], Number.NaN, [0, 0, 0]],
  ])('wholeMinuteParts: %s', (_name, parts, whole, shown) => {
    const out = wholeMinuteParts(parts, whole);
    expect(out).toEqual(shown);
    expect(out.reduce((a, b) => a + b, 0)).toBeLessThanOrEqual(Math.max(0, Math.round(whole || 0)));
    // Within the whole, every part stays less than a minute from its own value.
    if (parts.reduce((a, b) => a + Math.max(0, b || 0), 0) <= whole) out.forEach((m, i) => expect(Math.abs(m - Math.max(0, parts[i]))).toBeLessThan(1));
  });

  it('writes September as Sep', () => {
    expect(formatDayLabel('2026-09-14')).toBe('14 Sep');
    expect(formatDayLabel('2026-12-14')).toBe('14 Dec');
  });

  it('client views and initials', () => {
    expect(initialsOf('Åsa Öberg-Lund')).toBe('ÅÖ');
    expect(initialsOf('acme')).toBe('AC');
    const c = toClientView({ id: 'c', user_id: 'u', name: 'Acme Ltd', status: 'archived', archived_at: '2026-03-04T10:00:00Z', default_rate: -1 });
    expect([c.status, c.archived, c.rate, c.initials]).toEqual(['Archived', '2026-03-04', 0, 'AL']);
  });
});

describe('ranges the data hooks take', () => {
  it('a preset key or an explicit range resolves; a day key or an unknown name is an error, not the last seven days', () => {
    expect(rangeOf('today', '2026-05-06')).toMatchObject({ start: '2026-05-06', end: '2026-05-06' });
    expect(rangeOf('last7', '2026-05-06')).toMatchObject({ start: '2026-04-30', end: '2026-05-06' });
    expect(rangeOf({ start: '2026-05-06', end: '2026-05-06' }, '2026-05-06')).toEqual({ start: '2026-05-06', end: '2026-05-06' });
    expect(() => rangeOf('2026-05-06', '2026-05-06')).toThrow(/Unknown range "2026-05-06"/);
    expect(() => rangeOf('Today', '2026-05-06')).toThrow(/Unknown range/);
  });
});

describe('the viewer', () => {
  it.each([
    [{ display_name: 'Local User', email: ' dana.k@example.com' }, 'dana.k', 'dana.k', 'D'],
    [{ display_name: 'vantory user', email: '' }, '', 'there', ''],
    [{ display_name: '  Ada  Lovelace ', email: 'a@b.c' }, 'Ada  Lovelace', 'Ada  Lovelace', 'AL'],
    [null, '', 'there', ''],
  ])('%j: display name %j, greeted as %j, initials %j', (user, displayName, name, initials) => {
    const v = viewerOf(user);
    expect([v.displayName, v.name, v.initials]).toEqual([displayName, name, initials]);
  });

  it('takes the goal, week start, format and currency from the profile, with their defaults', () => {
    expect(viewerOf({ daily_goal_hours: 0, time_format: 'x' })).toMatchObject({ goalHours: 8, weekStart: 'monday', timeFormat: '12h', currency: 'USD', avatarUrl: null });
    expect(viewerOf({ daily_goal_hours: 6.5, first_day_of_week: 'sunday', time_format: '24h', currency: 'EUR' })).toMatchObject({ goalHours: 6.5, weekStart: 'sunday', timeFormat: '24h', currency: 'EUR' });
  });
});

describe('the clients entry', () => {
  it('a failed read of the clients list gives an empty list, not an error', async () => {
    const fake = installFakeBridge();
    try {
      fake.handlers.set('get_clients_local', () => {
        throw new Error('Database error: locked');
      });
      await expect(loadClientRows()).resolves.toEqual([]);
    } finally {
      fake.uninstall();
    }
  });
});
