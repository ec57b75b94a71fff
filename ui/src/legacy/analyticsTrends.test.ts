import { describe, expect, it } from 'vitest';
import type { AppEntry, Project, TimeEntry } from '../kit/data/records';
import { allocationBars, energyTrend, peakFocusWindow, sessionsByHour, switchesByHour } from './analyticsTrends';
import { focusHeatmap, heatRowLabel } from './reportFigures';

const local = (day: string, hour: number) => {
  const [y, m, d] = day.split('-').map(Number);
  return new Date(y, m - 1, d, hour, 0).toISOString();
};
const entry = (day: string, hour: number, productive: number, x: Partial<TimeEntry> = {}) =>
  ({ id: `${day}-${hour}`, start_time: local(day, hour), date_local: day, entry_type: 'work', productive_time: productive, idle_time: 0, break_time: 0, ...x }) as TimeEntry;

describe('analytics trends', () => {
  it.each<[string, { startKey: string; endKey: string; preset: string }, number, string]>([
    ['a week by weekday', { startKey: '2026-12-14', endKey: '2026-12-20', preset: 'week' }, 7, 'Mon'],
    ['twelve days by day number', { startKey: '2026-12-01', endKey: '2026-12-12', preset: 'custom' }, 12, '1'],
    ['46 days by month', { startKey: '2026-10-31', endKey: '2026-12-15', preset: 'custom' }, 3, 'Oct'],
    ['this year, the last 14 months at most', { startKey: '2026-01-01', endKey: '2026-12-16', preset: 'year' }, 12, 'Jan'],
    ['a day range of 20 days keeps the last 14 bars', { startKey: '2026-11-27', endKey: '2026-12-16', preset: 'custom' }, 14, '3'],
  ])('%s', (_n, range, bars, first) => {
    const out = allocationBars([], [], range);
    expect(out).toHaveLength(bars);
    expect(out[0].label).toBe(first);
  });
  it('a bar holds its five largest projects, colours by position', () => {
    const entries = ['a', 'b', 'c', 'd', 'e', 'f'].map((p, i) => entry('2026-12-14', 9, 100 * (i + 1), { project_id: p }));
    const projects = ['a', 'b', 'c', 'd', 'e', 'f'].map((id) => ({ id, name: id.toUpperCase(), color: '' }) as Project);
    const [mon] = allocationBars(entries, projects, { startKey: '2026-12-14', endKey: '2026-12-20', preset: 'week' });
    expect(mon.parts.map((p) => p.name)).toEqual(['F', 'E', 'D', 'C', 'B']);
  });
  it.each<[string, TimeEntry[], ReturnType<typeof peakFocusWindow>]>([
    ['none', [], { from: 9, label: '9 AM – 11 AM', productive: 0, blocks: 0 }],
    ['the best pair, earliest on ties, breaks left out', [entry('2026-12-14', 8, 600), entry('2026-12-14', 9, 600), entry('2026-12-14', 14, 1200), entry('2026-12-14', 7, 5000, { entry_type: 'break' })], { from: 8, label: '8 AM – 10 AM', productive: 1200, blocks: 2 }],
    ['past noon', [entry('2026-12-14', 13, 100), entry('2026-12-14', 14, 900)], { from: 13, label: '1 PM – 3 PM', productive: 1000, blocks: 2 }],
  ])('peak window: %s', (_n, entries, out) => expect(peakFocusWindow(entries)).toEqual(out));
  it('energy trend: worst against best, or a hint with one day', () => {
    const entries = [entry('2026-12-14', 9, 90, { idle_time: 10 }), entry('2026-12-18', 9, 60, { idle_time: 40 })];
    const t = energyTrend(entries, '2026-12-20');
    expect(t.days.map((d) => d.score)).toEqual([90, null, null, null, 60, null, null]);
    expect(t.pill).toBe('-30% vs best day');
    expect(t.line).toBe('Fridays are 30% below Mondays.');
    expect(energyTrend(entries.slice(0, 1), '2026-12-20')).toMatchObject({ pill: null, line: 'Track a few days to compare energy trends.' });
  });
  it('sessions and switches by hour', () => {
    expect(sessionsByHour([entry('2026-12-14', 9, 1), entry('2026-12-14', 9, 1), entry('2026-12-14', 23, 1)]).filter(Boolean)).toEqual([2, 1]);
    const seg = (hour: number, app: string, title = '') => ({ start_time: local('2026-12-14', hour), app_name: app, window_title: title }) as AppEntry;
    const hours = switchesByHour([seg(10, 'Code'), seg(9, 'Code'), seg(10, 'Code', 'b'), seg(11, 'Slack'), seg(11, 'Slack')]);
    expect(hours[10]).toBe(1);
    expect(hours[11]).toBe(1);
    expect(hours.reduce((a, b) => a + b)).toBe(2);
  });
});

describe('the 12/24-hour setting in the trend and heatmap texts', () => {
  const e = (start: string, productive: number) => ({ id: start, entry_type: 'work', start_time: start, productive_time: productive, idle_time: 0, break_time: 0 }) as unknown as TimeEntry;
  it.each([
    ['12h', '2 PM – 4 PM', '9 AM – 11 AM', 'Wednesday 2 PM–4 PM'],
    ['24h', '14:00 – 16:00', '09:00 – 11:00', 'Wednesday 14:00–16:00'],
  ] as const)('%s', (format, peak, none, strongest) => {
    const entries = [e(new Date(2026, 11, 16, 14, 10).toISOString(), 600), e(new Date(2026, 11, 16, 15, 0).toISOString(), 300)];
    expect(peakFocusWindow(entries, format).label).toBe(peak);
    expect(peakFocusWindow([], format).label).toBe(none);
    expect(focusHeatmap(entries, format).strongest).toBe(strongest);
    expect(heatRowLabel(11, format)).toBe(format === '24h' ? '22:00–24:00' : '10 PM–12 AM');
  });
});
