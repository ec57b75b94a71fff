import { describe, expect, it } from 'vitest';
import type { Project, TimeEntry } from '../kit/data/records';
import type { NotificationLogEntry } from '../kit/notices/notificationManager';
import { currentWeek, notificationRows, notificationStatus, notificationTitle, OTHER_PROJECTS, todayProjectDonut, weekAllocation } from './dashboardFigures';

const project = (id: string, color = `#${id.padEnd(6, '0').slice(0, 6)}`) => ({ id, name: `P-${id}`, color }) as unknown as Project;
const entry = (id: string, projectId: string | undefined, day: string, productive: number, extra: Partial<TimeEntry> = {}) =>
  ({ id, project_id: projectId, date_local: day, start_time: `${day}T09:00:00`, entry_type: 'work', productive_time: productive, idle_time: 0, break_time: 0, ...extra }) as TimeEntry;

describe('the older Dashboard: the week', () => {
  it.each([
    ['2026-12-16', '2026-12-14', '2026-12-20'], // a Wednesday
    ['2026-12-14', '2026-12-14', '2026-12-20'], // the Monday itself
    ['2026-12-20', '2026-12-14', '2026-12-20'], // a Sunday belongs to the week before it
    ['2027-01-01', '2026-12-28', '2027-01-03'], // across the year's end
  ])('%s lies in the week %s..%s', (today, startKey, endKey) => expect(currentWeek(today)).toEqual({ startKey, endKey }));

  it('draws one bar per weekday, each with its five largest projects, and a legend of the week\'s five largest', () => {
    const projects = ['a', 'b', 'c', 'd', 'e', 'f', 'g'].map((id) => project(id));
    const entries = [
      ...projects.map((p, i) => entry(`m${i}`, p.id, '2026-12-14', (i + 1) * 100)), // Monday: seven projects
      entry('t1', 'a', '2026-12-15', 5000),
      entry('x1', 'g', '2026-12-21', 9999), // next week's Monday: not this week
      entry('u1', undefined, '2026-12-16', 50),
    ];
    const w = weekAllocation(entries, projects, '2026-12-16');
    expect(w.bars.map((b) => b.label)).toEqual(['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun']);
    expect(w.bars[0].parts.map((p) => [p.name, p.seconds])).toEqual([['P-g', 700], ['P-f', 600], ['P-e', 500], ['P-d', 400], ['P-c', 300]]);
    expect(w.bars[1].parts).toEqual([{ name: 'P-a', color: '#a00000', seconds: 5000 }]);
    expect(w.bars[2].parts.map((p) => p.name)).toEqual(['Unassigned']);
    expect(w.bars.slice(3).every((b) => b.parts.length === 0)).toBe(true);
    expect(w.legend.map((l) => [l.name, l.seconds])).toEqual([['P-a', 5100], ['P-g', 700], ['P-f', 600], ['P-e', 500], ['P-d', 400]]);
  });

  it('an empty week has seven empty bars and no legend', () => {
    const w = weekAllocation([], [], '2026-12-16');
    expect(w.bars).toHaveLength(7);
    expect(w.bars.every((b) => b.parts.length === 0)).toBe(true);
    expect(w.legend).toEqual([]);
  });
});

describe('the older Dashboard: time by project today', () => {
  it('keeps the five largest known projects and puts the rest together as "Other projects"', () => {
    const projects = ['a', 'b', 'c', 'd', 'e', 'f', 'g'].map((id) => project(id));
    const entries = [
      ...projects.map((p, i) => entry(`e${i}`, p.id, '2026-12-16', (i + 1) * 60)),
      entry('again', 'a', '2026-12-16', 1000), // a: 1060 in all
      entry('gone', 'deleted-project', '2026-12-16', 99999), // not a known project
      entry('none', undefined, '2026-12-16', 99999), // no project
    ];
    const parts = todayProjectDonut(entries, projects);
    expect(parts.map((p) => [p.label, p.seconds])).toEqual([['P-a', 1060], ['P-g', 420], ['P-f', 360], ['P-e', 300], ['P-d', 240], [OTHER_PROJECTS, 180 + 120]]);
  });

  it('five projects or fewer need no "Other projects"; no time gives no parts', () => {
    const projects = [project('a'), project('b')];
    expect(todayProjectDonut([entry('1', 'a', '2026-12-16', 60), entry('2', 'b', '2026-12-16', 0, { duration: 30 })], projects).map((p) => p.label)).toEqual(['P-a', 'P-b']);
    expect(todayProjectDonut([entry('1', 'a', '2026-12-16', 0)], projects)).toEqual([]);
  });
});

describe('the notification centre', () => {
  it.each([
    ['rule:idle-threshold:hit', 'idle threshold • hit'],
    ['daily-goal', 'daily goal'],
    ['', 'Notification activity'],
    [undefined, 'Notification activity'],
    ['rule:', 'Notification activity'],
  ])('detail %j is titled %j', (detail, title) => expect(notificationTitle(detail)).toBe(title));

  it.each<[Partial<NotificationLogEntry>, string]>([
    [{ status: 'success', detail: 'rule:x:in-app-visible' }, 'Visible in app'],
    [{ status: 'success', detail: 'rule:x' }, 'Delivered'],
    [{ status: 'failure' }, 'Failed'],
    [{ status: 'skipped' }, 'Suppressed'],
    [{}, 'Info'],
  ])('%o reads %s', (e, label) => expect(notificationStatus(e)).toBe(label));

  it('lists the newest eight decisions only, with the id shortened', () => {
    const log: NotificationLogEntry[] = Array.from({ length: 12 }, (_, i) => ({
      id: `log-${i}`,
      timestamp: new Date(Date.UTC(2026, 11, 16, 9, i)).toISOString(),
      type: i % 3 === 0 ? 'request' : 'decision',
      source: 'frontend',
      status: 'success',
      notificationId: `notification-${i}`,
      detail: `rule:n${i}`,
    }));
    const rows = notificationRows(log);
    expect(rows.map((r) => r.id)).toEqual(['log-11', 'log-10', 'log-8', 'log-7', 'log-5', 'log-4', 'log-2', 'log-1']);
    expect(rows[0]).toMatchObject({ title: 'n11', shortId: 'ID notifica', status: 'Delivered' });
  });
});
