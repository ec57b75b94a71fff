import { describe, expect, it } from 'vitest';
import type { AppVisits } from '../../../kit/data/records';
import { dateKeysBetween } from '../../../kit/services/timeFormat';
import { rec } from '../testRecords';
import { activePercentModel } from '../reports/ActivePercentChart';
import { topAppsModel } from '../reports/TopApps';
import { appHandoffs, latestTrace, visitFacts } from './appVisits';
import { dateLine } from './FocusPage';
import { focusPeriodFacts } from './focusFacts';
import { goalHoursText, trendPoints } from './ProductivityCard';

// Visits as the store folds them: [app name, icon, context, minute] of the latest day, and the handoffs between names.
const visitsOf = (latest: [string, string | undefined, string, number][], handoffs: AppVisits['handoffs'] = [], contextChanges = 0): AppVisits => ({
  contextChanges,
  handoffs,
  latest: { date: latest.length ? '2026-03-29' : null, visits: latest.map(([app, iconKey, context, minute]) => ({ app, iconKey, context, minute })) },
});

describe('app visits from the store', () => {
  it('two names of one app in a row are one visit; the same app under another project is a context change', () => {
    const trace = latestTrace(visitsOf([['Code', 'code-1', 'a', 540], ['Visual Studio Code', undefined, 'a', 545], ['Slack', undefined, 'a', 550], ['Slack', undefined, 'b', 560]]));
    expect(trace.map((v) => [v.app, v.name, v.iconKey, v.kind, v.minute, v.previous?.app ?? null])).toEqual([
      ['vscode', 'Code', 'code-1', 'start', 540, null],
      ['slack', 'Slack', undefined, 'supporting', 550, 'vscode'],
      ['slack', 'Slack', undefined, 'context', 560, 'slack'],
    ]);
  });

  it.each([
    ['the most frequent pair of apps wins', [['Code', 'Slack', 2], ['Slack', 'Terminal', 3]], 5, ['slack', 'terminal', 3]],
    ['a tie goes to the pair met first', [['Slack', 'Code', 2], ['Code', 'Slack', 2]], 4, ['slack', 'vscode', 2]],
    ['names of one app add up, between two of its names count nothing', [['Code', 'Slack', 2], ['Slack', 'Terminal', 3], ['Visual Studio Code', 'Slack', 2], ['Code', 'VS Code', 4]], 7, ['vscode', 'slack', 4]],
  ] as const)('%s', (_, pairs, count, top) => {
    const { count: handoffs, top: best } = appHandoffs(visitsOf([], pairs.map(([from, to, n]) => ({ from, to, count: n }))));
    expect(handoffs).toBe(count);
    expect(best && [best.from.app, best.to.app, best.count]).toEqual(top);
  });

  it('the sides of the top handoff carry the names and icons of its first time', () => {
    const { top } = appHandoffs(visitsOf([], [{ from: 'Code', to: 'Slack', count: 1, fromIcon: 'code-1' }]));
    expect(top).toEqual({ from: { app: 'vscode', name: 'Code', iconKey: 'code-1' }, to: { app: 'slack', name: 'Slack', iconKey: undefined }, count: 1 });
  });

  it('without visits the counts are 0 and nothing is known', () => {
    expect(visitFacts(null)).toMatchObject({ contextChanges: 0, appHandoffs: 0, hasVisits: false, handoff: null });
    expect(visitFacts(visitsOf([], [], 0))).toMatchObject({ contextChanges: 0, appHandoffs: 0, hasVisits: true, handoff: null, latestTrace: [] });
  });

  it('a failed read of the visits leaves the score and peak from the records', () => {
    const days = dateKeysBetween('2026-03-27', '2026-03-29');
    const f = focusPeriodFacts({ start: days[0], end: days[2], days }, days.map((d) => rec(d, '10:00', 60)), 480, visitsOf([]));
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
