import { describe, expect, it } from 'vitest';
import type { AppEntrySummaryRow, TimeEntry } from '../../kit/data/records';
import { dailyAllocation, dailyAudit, dayTotals, focusProof, labEntrySeconds, labRange, weeklyFocus } from './liveCards';

const TODAY = new Date(2026, 11, 16, 15, 0);
const local = (hour: number, minute = 0, day = 16) => new Date(2026, 11, day, hour, minute).toISOString();
const entry = (x: Partial<TimeEntry>) => ({ id: 'e', start_time: local(9), date_local: '2026-12-16', productive_time: 0, idle_time: 0, break_time: 0, ...x }) as TimeEntry;
const row = (app: string, seconds: number, project?: string) => ({ app_name: app, project_id: project, productive_time: seconds, idle_time: 0, break_time: 0, duration: 0 }) as AppEntrySummaryRow;

describe('charts lab live cards', () => {
  it("a range whose only entries are today's: six empty bars, and the delta is today's focus", () => {
    const { keys } = labRange(14, TODAY);
    const f = weeklyFocus(dayTotals([entry({ productive_time: 3000, idle_time: 1000 })], keys), keys);
    expect(f.days.filter((d) => d.focus + d.lost === 0)).toHaveLength(6);
    expect(f.delta).toBe('+75% vs last week');
    expect(f.score).toBe(75);
  });
  it('an entry without duration or end counts its three parts', () => expect(labEntrySeconds(entry({ productive_time: 10, idle_time: 5, break_time: 1 }))).toBe(16));
  it('daily allocation: the four largest projects, three apps each and Other', () => {
    const summary = [
      ...['A', 'B', 'C', 'D', 'E'].map((a, i) => row(a, 100 - i * 10, 'p1')),
      row('A', 50, 'p2'),
      row('B', 40, 'p3'),
      row('C', 30),
      row('D', 20, 'p5'),
    ];
    const a = dailyAllocation(summary, [{ id: 'p1', name: 'Site' }]);
    expect(a.bars.map((b) => b.name)).toEqual(['Site', 'Project', 'Project', 'Unassigned']);
    expect(a.bars[0].segments.map((s) => [s.app, s.seconds])).toEqual([
      ['A', 100],
      ['B', 90],
      ['C', 80],
      ['Other', 130],
    ]);
    expect(a.bars[0].segments[3].color).toBe('#8A8F98');
    expect(a.legend).toEqual(['A', 'B', 'C', 'Other']);
    expect(a.totalApps).toBe(5);
    expect(a.topProject).toEqual({ name: 'Site', share: Math.round((400 / 540) * 100) });
    expect(dailyAllocation([], []).topProject).toBeNull();
  });
  it('focus proof: the latest day with entries, its window, blocks and peak bucket', () => {
    const { keys } = labRange(7, TODAY);
    const entries = [
      entry({ start_time: local(10), end_time: local(12), duration: 7200, productive_time: 3600, idle_time: 3600, project_id: 'p' }),
      entry({ start_time: local(14), end_time: local(14, 30), duration: 1800, productive_time: 1800 }),
      entry({ start_time: local(9, 0, 14), date_local: '2026-12-14', end_time: local(10, 0, 14), productive_time: 100 }),
    ];
    const f = focusProof(entries, [row('A', 1), row('B', 1), row('A', 1)], keys, [{ id: 'p', name: 'Site', color: '#123456' }]);
    expect(f.day).toBe('2026-12-16');
    expect(f.totalFocus).toBe(5400);
    expect(f.appsUsed).toBe(2);
    expect(f.activityScore).toBe(Math.round((5500 / 9100) * 100));
    expect(f.window).toMatchObject({ from: 10, to: 15 });
    expect(f.window.labels).toHaveLength(7);
    expect(f.window.labels[0]).toBe('10 AM');
    expect(f.blocks.map((b) => [b.label, b.color, Math.round(b.left), Math.round(b.width)])).toEqual([
      ['Site', '#123456', 0, 40],
      ['Focus', '#C77D4C', 80, 10],
    ]);
    expect(f.peaks[f.peakIndex].label).toBe('10 AM–12 PM');
    expect(f.peaks[5].value).toBe(3600);
    expect(f.peaks[7].value).toBe(1800);
  });
  it('focus proof of an empty range: 8 to 18 on the last day', () => {
    const { keys } = labRange(7, TODAY);
    expect(focusProof([], [], keys, [])).toMatchObject({ day: '2026-12-16', window: { from: 8, to: 18 }, blocks: [], activityScore: 0 });
  });
  it('daily audit: the entry with the most of each kind; under a minute left out', () => {
    const a = dailyAudit([entry({ start_time: local(9), productive_time: 3000, idle_time: 30 }), entry({ start_time: local(11), productive_time: 10, idle_time: 600, break_time: 59 })]);
    expect(a.totalIdle).toBe(630);
    expect(a.rows).toEqual([
      { label: 'Deep Work Session', seconds: 3000, start: local(9) },
      { label: 'No Input Detected', seconds: 600, start: local(11) },
    ]);
    expect(dailyAudit([]).rows).toEqual([]);
  });
});
