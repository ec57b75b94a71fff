import { describe, expect, it } from 'vitest';
import type { AppEntry, AppEntrySummaryRow, Project, TimeEntry } from '../kit/data/records';
import { periodChange } from './rangeReport';
import { appMatrix, bestAndWorst, donutShares, focusHeatmap, heatCellTitle, projectBreakdown, topAppByEntry, topApps } from './reportFigures';

// 2026-12-14 is a Monday.
const at = (day: number, hour: number) => new Date(2026, 11, 14 + day, hour, 5).toISOString();
const entry = (day: number, hour: number, productive: number, extra: Partial<TimeEntry> = {}) =>
  ({ id: `${day}-${hour}`, start_time: at(day, hour), productive_time: productive, idle_time: 0, break_time: 0, ...extra }) as TimeEntry;
const seg = (entryId: string, app: string, productive: number, project?: string, extra: Partial<AppEntry> = {}) =>
  ({ time_entry_id: entryId, app_name: app, project_id: project, productive_time: productive, idle_time: 0, break_time: 0, duration: 0, ...extra }) as AppEntry;
const project = (id: string, name: string, color = '') => ({ id, name, color }) as Project;

describe('focus heatmap', () => {
  it('puts productive seconds in the cell of the start and names the insights', () => {
    const map = focusHeatmap([entry(0, 9, 3600), entry(0, 8, 600), entry(2, 15, 1200), entry(2, 14, 100)]);
    expect(map.cells[4][0]).toBe(4200);
    expect(map.cells[7][2]).toBe(1300);
    expect(map.max).toBe(4200);
    expect(map.strongest).toBe('Monday 8 AM–10 AM');
    expect(map.consistent).toBe('Monday');
    expect(map.drop).toBe('Wednesday');
    expect(heatCellTitle(4, 0, 4200)).toBe('Mon 8 AM–10 AM: 1h 10m productive');
  });
  it.each<[string, TimeEntry[], [string, string, string]]>([
    ['no entries', [], ['No focus blocks yet', 'Track more days', 'No weak day yet']],
    ['one day only', [entry(6, 23, 60)], ['Sunday 10 PM–12 AM', 'Sunday', 'No weak day yet']],
    ['no productive time', [entry(1, 10, 0)], ['No focus blocks yet', 'Track more days', 'No weak day yet']],
  ])('%s', (_n, entries, [strongest, consistent, drop]) => expect(focusHeatmap(entries)).toMatchObject({ strongest, consistent, drop }));
});

describe('applications', () => {
  it('the top app of a session is its segment with the most seconds, a duration standing in for empty parts', () => {
    const map = topAppByEntry([seg('a', 'Code', 100), seg('a', 'Slack', 0, undefined, { duration: 300 }), seg('b', 'Figma', 5)]);
    expect(Object.fromEntries(map)).toEqual({ a: 'Slack', b: 'Figma' });
  });
  it('top apps: six at most, rows of one app added, shares of all', () => {
    const summary = ['A', 'B', 'C', 'D', 'E', 'F', 'G'].map((n, i) => ({ app_name: n, productive_time: (i + 1) * 100, idle_time: 0, break_time: 0, duration: 0 }) as AppEntrySummaryRow);
    summary.push({ app_name: 'A', productive_time: 0, idle_time: 0, break_time: 0, duration: 2000, icon_key: 'a-key' } as AppEntrySummaryRow);
    const apps = topApps(summary);
    expect(apps.map((a) => a.name)).toEqual(['A', 'G', 'F', 'E', 'D', 'C']);
    expect(apps[0]).toEqual({ name: 'A', iconKey: 'a-key', seconds: 2100, share: 44 });
  });
  it('the matrix: five apps, five projects, the no-project row as Unassigned', () => {
    const segments = [
      ...['A', 'B', 'C', 'D', 'E', 'F'].map((n, i) => seg('x', n, (i + 1) * 10, 'p1')),
      seg('y', 'F', 500, undefined),
      ...['p2', 'p3', 'p4', 'p5', 'p6'].map((p, i) => seg('z', 'F', 5 - i, p)),
    ];
    const m = appMatrix(segments, [project('p1', 'Site', '#123456')]);
    expect(m.apps).toEqual(['F', 'E', 'D', 'C', 'B']);
    expect(m.rows.map((r) => r.name)).toEqual(['Unassigned', 'Site', 'Project', 'Project', 'Project']);
    expect(m.rows[1]).toMatchObject({ color: '#123456', cells: [60, 50, 40, 30, 20], total: 210 });
    expect(m.max).toBe(500);
    expect(appMatrix([], []).rows).toEqual([]);
  });
});

describe('donuts and sessions', () => {
  it('shares and the conic gradient', () => {
    expect(donutShares([{ label: 'a', seconds: 1, color: 'red' }, { label: 'b', seconds: 3, color: 'blue' }])).toEqual({ shares: [25, 75], gradient: 'conic-gradient(red 0.00% 25.00%, blue 25.00% 100.00%)' });
    expect(donutShares([{ label: 'a', seconds: 0, color: 'red' }]).shares).toEqual([0]);
  });
  it('project breakdown: six largest, fallback colours by position', () => {
    const entries = ['p1', 'p2', null, 'p3', 'p4', 'p5', 'p6'].map((p, i) => entry(0, i, 0, { project_id: p ?? undefined, duration: 100 * (7 - i) }));
    const parts = projectBreakdown(entries, [project('p1', 'One', '#111111'), project('p2', 'Two')], (e) => e.duration!);
    expect(parts.map((p) => [p.label, p.color])).toEqual([
      ['One', '#111111'],
      ['Two', '#ef4c45'],
      ['Unassigned', '#a49587'],
      ['Project', '#2f7bd6'],
      ['Project', '#a49587'],
      ['Project', '#f59e2f'],
    ]);
  });
  it('best and worst', () => {
    expect(bestAndWorst([{ score: null }, { score: 40 }, { score: 90 }, { score: 10 }])).toEqual({ best: { score: 90 }, worst: { score: 10 } });
    expect(bestAndWorst([{ score: null }])).toBeNull();
  });
  it.each([
    [50, 0, 'No previous data'],
    [50, 50, '0% vs last period'],
    [60, 50, '+20% vs last period'],
    [25, 50, '-50% vs last period'],
  ])('%s against %s: %s', (now, before, text) => expect(periodChange(now, before)).toBe(text));
});
