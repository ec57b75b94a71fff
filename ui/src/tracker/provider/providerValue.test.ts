import { describe, expect, it } from 'vitest';
import { addManualSeconds, trackingState, withManual } from './providerValue';

const none = { productive: 0, idle: 0, break: 0 };

describe("the provider's manual time and state record", () => {
  it.each([
    ['whole seconds', { productive: 90, idle: 30 }, { productive: 90, idle: 30, break: 0 }],
    ['fractions floored', { break: 12.9 }, { productive: 0, idle: 0, break: 12 }],
    ['nothing for negative, infinite or non-numbers', { productive: -5, idle: Infinity, break: NaN }, none],
  ])('adds %s', (_name, add, expected) => {
    expect(addManualSeconds(none, add)).toEqual(expected);
  });

  it('adds up over several additions and shows them in the totals', () => {
    const manual = addManualSeconds(addManualSeconds(none, { productive: 300 }), { productive: 300, break: 60 });
    expect(withManual({ productive: 1_000, idle: 10, breakTime: 5 }, manual)).toEqual({ productive: 1_600, idle: 10, breakTime: 65 });
  });

  it('leaves the totals as they are without manual time', () => {
    const totals = { productive: 1, idle: 2, breakTime: 3 };
    expect(withManual(totals, none)).toBe(totals);
  });

  it('the state record: paused while idle, the idle anchor only then, no summary', () => {
    const live = { productive: 100, idle: 20, breakTime: 0, session: 120, total: 120 };
    const base = { currentEntry: null, activeProject: null, projects: [], isTracking: true, lastActivityTime: 5, idleAnchorTime: 7, live, dailyGoalHours: 8, idleThresholdSeconds: 120 };
    const idle = trackingState({ ...base, activityStatus: 'idle' });
    expect([idle.isPaused, idle.idleStartTime, idle.totalTime, idle.sessionDuration, idle.todaySummary]).toEqual([true, 7, 120, 120, null]);
    const active = trackingState({ ...base, activityStatus: 'active' });
    expect([active.isPaused, active.idleStartTime]).toEqual([false, null]);
  });
});
