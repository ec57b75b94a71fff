import { describe, expect, it } from 'vitest';
import type { AppEntry } from '../../../kit/data/records';
import { instantAtClockMinutes } from '../../../kit/services/clockMinutes';
import { dateKeysBetween } from '../../../kit/services/timeFormat';
import { rec } from '../testRecords';
import { activePercentModel } from '../reports/ActivePercentChart';
import { topAppsModel } from '../reports/TopApps';
import { appVisitTrace, topHandoff, visitFacts } from './appVisits';
import { dateLine } from './FocusPage';
import { focusPeriodFacts } from './focusFacts';
import { goalHoursText, trendPoints } from './ProductivityCard';

const row = (entry: string, app: string, day: string, clock: number, project?: string): AppEntry => ({
  id: `${entry}-${clock}`,
  user_id: 'u',
  time_entry_id: entry,
  app_name: app,
  start_time: new Date(instantAtClockMinutes(day, clock)).toISOString(),
  duration: 60,
  productive_time: 60,
  idle_time: 0,
  break_time: 0,
  ...(project ? { project_id: project } : {}),
});

describe.each(['2026-03-04', '2026-03-29', '2026-10-25'])('app visits on %s', (day) => {
  const range = { start: day, end: day };
  const records = [rec(day, '09:00', 60, { id: 'w', projectId: 'a' }), rec(day, '11:00', 30, { id: 'b', entryType: 'break' })];

  it('the same app and project twice is one visit; the same app under another project is a context change', () => {
    const [visits] = appVisitTrace([row('w', 'Code', day, 540), row('w', 'Code', day, 545), row('w', 'Slack', day, 550), row('x', 'Slack', day, 560, 'b')], range, records);
    expect(visits.map((v) => [v.app, v.kind, v.minute])).toEqual([
      ['vscode', 'start', 540],
      ['slack', 'supporting', 550],
      ['slack', 'context', 560],
    ]);
  });

  it('rows of break entries never form visits', () => {
    expect(appVisitTrace([row('b', 'Code', day, 660)], range, records)).toEqual([]);
  });

  it('the top handoff is the most frequent app pair inside one project', () => {
    const days = appVisitTrace(['Code', 'Slack', 'Code', 'Slack', 'Term'].map((a, i) => row('w', a, day, 540 + i)), range, records);
    expect(topHandoff(days)).toMatchObject({ from: { app: 'vscode' }, to: { app: 'slack' }, count: 2 });
  });
});

describe('visits over days', () => {
  it('the first visit of each day is "start" even when the day before ended on the same project', () => {
    const days = appVisitTrace([row('w', 'Code', '2026-03-28', 1400, 'a'), row('w', 'Code', '2026-03-29', 60, 'a')], { start: '2026-03-28', end: '2026-03-29' }, []);
    expect(days.map((d) => d.map((v) => v.kind))).toEqual([['start'], ['start']]);
  });

  it('without rows the counts are 0 and nothing is known', () => {
    expect(visitFacts(null, { start: 'a', end: 'b' }, [])).toMatchObject({ contextChanges: 0, appHandoffs: 0, hasVisits: false, handoff: null });
  });

  it('a failed load of rows leaves the score and peak from the records', () => {
    const days = dateKeysBetween('2026-03-27', '2026-03-29');
    const f = focusPeriodFacts({ start: days[0], end: days[2], days }, days.map((d) => rec(d, '10:00', 60)), 480, []);
    expect(f).toMatchObject({ hasVisits: true, contextChanges: 0, peak: { hour: 9 } });
    expect(f.score).toBeGreaterThan(0);
  });
});

describe('the productivity card', () => {
  it.each([
    [8, '8-hour'],
    [7.5, '7.5-hour'],
    [7.25, '7.3-hour'],
  ])('a goal of %s hours reads %s', (h, text) => expect(goalHoursText(h)).toBe(text));

  it('the trend goes through the scored days only, across 480 units', () => {
    expect(trendPoints([{ score: 100 }, { score: null }, { score: 0 }])).toEqual([
      { i: 0, x: 10, y: 4, score: 100 },
      { i: 2, x: 490, y: 94, score: 0 },
    ]);
    expect(trendPoints([{ score: 50 }])[0]).toMatchObject({ x: 250, y: 49 });
  });

  it.each([
    [{ start: '2026-12-08', end: '2026-12-14' }, '8 Dec – 14 Dec 2026'],
    [{ start: '2026-12-14', end: '2026-12-14' }, '14 Dec 2026'],
  ])('the date line of %j is %s', (range, text) => expect(dateLine(range)).toBe(text));
});

describe('report panels', () => {
  it('a 28-day range shows weekly active-share bars labelled by month and day', () => {
    const m = activePercentModel([rec('2026-03-02', '09:00', 60, { active: 30 })], { start: '2026-03-02', end: '2026-03-29' });
    expect(m.caption).toBe('Weekly share of tracked time with detected activity.');
    expect(m.bars.map((b) => [b.x, b.label])).toEqual([
      ['Mar 2', '50%'],
      ['Mar 9', '—'],
      ['Mar 16', '—'],
      ['Mar 23', '—'],
    ]);
    expect(m.total).toBe('50%');
  });

  it('a week shows one bar per day under its short weekday', () => {
    const m = activePercentModel([], { start: '2026-03-23', end: '2026-03-29' });
    expect(m.bars.map((b) => b.x)).toEqual(['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun']);
    expect(m.total).toBe('—');
  });

  it('top apps show the first five and sum the rest', () => {
    const apps = ['a', 'b', 'c', 'd', 'e', 'f', 'g'].map((id, i) => [id, 70 - i * 10] as [string, number]);
    const m = topAppsModel([rec('2026-03-29', '09:00', 280, { appMinutes: apps })]);
    expect(m.rows.map((r) => [r.id, r.share])).toEqual([
      ['a', 25],
      ['b', 21],
      ['c', 18],
      ['d', 14],
      ['e', 11],
    ]);
    expect(m.more).toBe('+ 2 more · 30m');
  });
});
