import { describe, expect, it } from 'vitest';
import { accountName, dailyGoalView, entrySeconds, greeting, legacyDuration, scheduleGoals, scoreBand, scoreSession, sidebarCandleStage } from './legacyFigures';

const entry = (p: number, i: number, b: number, extra: Record<string, unknown> = {}) => ({
  entry_type: 'work',
  start_time: '2026-03-02T09:00:00Z',
  productive_time: p,
  idle_time: i,
  break_time: b,
  ...extra,
});

describe('legacy session typing', () => {
  it.each<[string, ReturnType<typeof entry>, number | null, string]>([
    ['a break has no score', entry(100, 0, 0, { entry_type: 'break' }), null, 'Break'],
    ['no time is Idle', entry(0, 0, 0), null, 'Idle'],
    ['70 and more is Productive', entry(70, 30, 0), 70, 'Productive'],
    ['39 and less is Low Focus', entry(39, 0, 61), 39, 'Low Focus'],
    ['50 % with more idle than productive is Low Focus', entry(50, 51, 0, { duration: 101 }), 50, 'Low Focus'],
    ['50 % with less idle than productive is Productive', entry(50, 10, 40), 50, 'Productive'],
    ['the duration stands in without parts', entry(0, 0, 0, { duration: 60 }), 0, 'Low Focus'],
  ])('%s', (_n, e, score, type) => {
    expect(scoreSession(e)).toEqual({ score, type });
  });
  it('a medium score counts as Medium', () => expect(scoreBand(50)).toBe('Medium (40-69)'));
  it.each([
    [entry(10, 5, 5), 20],
    [entry(0, 0, 0, { duration: 42 }), 42],
    [entry(0, 0, 0, { end_time: '2026-03-02T09:01:30Z' }), 90],
    [entry(0, 0, 0), 0],
  ])('entry seconds %#', (e, s) => expect(entrySeconds(e)).toBe(s));
});

describe('legacy durations and names', () => {
  it.each([
    [0, '0s'],
    [-5, '0s'],
    [59.9, '59s'],
    [60, '1m'],
    [3599, '59m'],
    [3600 + 5 * 60, '1h 05m'],
  ])('%s s reads %s', (s, text) => expect(legacyDuration(s)).toBe(text));
  it.each([
    ['Robin', 'r@x.io', 'Robin'],
    ['Local User', 'dana@x.io', 'dana'],
    ['vantory user', null, 'there'],
    ['', '', 'there'],
  ])('%s / %s greets %s', (name, email, shown) => expect(accountName(name, email, 'there')).toBe(shown));
  it.each([
    [11, 'Good morning, A'],
    [12, 'Good afternoon, A'],
    [18, 'Good evening, A'],
  ])('at %s: %s', (hour, text) => expect(greeting(hour, 'A')).toBe(text));
});

describe('goal maths', () => {
  it.each<[number, number, ReturnType<typeof dailyGoalView>]>([
    [0, 0, { percent: 0, goalText: '', note: 'Set a daily goal to track progress' }],
    [3600 * 2, 8, { percent: 25, goalText: 'of 8h', note: '6h 00m left today' }],
    [3600 * 9, 8, { percent: 100, goalText: 'of 8h', note: 'Goal met today' }],
    [1800, 7.5, { percent: 7, goalText: 'of 7h 30m', note: '7h 00m left today' }],
  ])('%s s against %s h', (total, goal, view) => expect(dailyGoalView(total, goal)).toEqual(view));
  it.each([
    [0, 0, 3],
    [0, 8, 2],
    [4 * 3600, 8, 7],
    [20 * 3600, 8, 12],
  ])('sidebar candle %s s of %s h: stage %s', (total, goal, stage) => expect(sidebarCandleStage(total, goal)).toBe(stage));
  it('09:00-17:30 on five days: 43 a week, 172 a month', () => expect(scheduleGoals(8.5, 5)).toEqual({ weekly: 43, monthly: 172 }));
});
