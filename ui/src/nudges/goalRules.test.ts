import { describe, expect, it } from 'vitest';
import { goalStep, type GoalState } from './goalRules';

/** Steps through (date, total) readings with an 8 h goal; returns the milestones per reading. */
function walk(readings: [string, number][], goalHours = 8) {
  let s: GoalState | null = null;
  return readings.map(([date, total]) => {
    const r = goalStep(s, { goalHours, date, total, tracking: true });
    s = r.state;
    return r.due;
  });
}

describe('goal milestones', () => {
  it('an 8 h goal: halfway at 4 h, reached at 8 h, exceeded at 10 h, each once a day', () => {
    const h = 3600;
    expect(walk([['d1', 3.9 * h], ['d1', 4 * h], ['d1', 5 * h], ['d1', 8 * h], ['d1', 9 * h], ['d1', 10 * h], ['d1', 11 * h]])).toEqual([
      [], ['goal-halfway'], [], ['goal-achieved'], [], ['goal-exceeded'], [],
    ]);
  });
  it('across midnight the flags start again', () => {
    expect(walk([['2026-03-07', 4 * 3600], ['2026-03-08', 100], ['2026-03-08', 4 * 3600]])).toEqual([['goal-halfway'], [], ['goal-halfway']]);
  });
  it('a day that starts past the goal sends all three in order', () => {
    expect(walk([['d', 11 * 3600]])).toEqual([['goal-halfway', 'goal-achieved', 'goal-exceeded']]);
  });
  it('sends nothing without a target or while not tracking', () => {
    expect(walk([['d', 5 * 3600]], 0)).toEqual([[]]);
    expect(goalStep(null, { goalHours: 8, date: 'd', total: 9 * 3600, tracking: false }).due).toEqual([]);
  });
});
