import { describe, expect, it } from 'vitest';
import type { TimeEntry } from '../../kit/data/records';
import { focusSessionReducer, freshSession, type FocusSession } from '../focus/focusSession';
import { FOCUS_TEMPLATES } from '../focus/templates';
import { addManualSeconds, buildLiveSnapshot, snapshotTime, trackingState, withManual, type PublishedFocus, type SnapshotInputs } from './providerValue';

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

describe('the live snapshot, made between renders', () => {
  // The entry e1 began at 08:58:20 and was anchored at 09:00:00 with 100 s productive, the user active.
  const at = new Date(2026, 11, 18, 9, 0, 0).getTime();
  const entry = { id: 'e1', start_time: new Date(at - 100_000).toISOString(), is_active: true, entry_type: 'work', project_id: 'p1' } as TimeEntry;
  const pomodoro = FOCUS_TEMPLATES[0];
  // A Pomodoro begun with the entry, as the popup last rendered it: at the entry's second 100.
  const clock = (seconds: number) => ({ seconds, entryId: 'e1', tracking: true, speed: 1, now: new Date(at).toISOString() });
  const begun: FocusSession = focusSessionReducer(
    focusSessionReducer(freshSession(pomodoro.id, pomodoro), { type: 'start', clock: clock(0), template: pomodoro }),
    { type: 'tick', clock: clock(100) },
  );
  const inputs = (published: PublishedFocus | null, speed = 1, currentEntry: TimeEntry = entry): SnapshotInputs => ({
    baseline: { productive: 100, idle: 0, breakTime: 0, atMs: at, entryId: currentEntry.id, isTracking: true, activityStatus: 'active', onBreak: false },
    currentEntry,
    isTracking: true,
    activityStatus: 'active',
    templateBreakActive: false,
    micHoldActive: false,
    anchor: at,
    lastActivityTime: at,
    dailyGoalHours: 8,
    switches: { raw: 0, effective: 0, at: null, app: null },
    recentActivityEvents: [],
    focusSessionInfo: null,
    focus: { published, speed },
  });
  type Figures = Record<string, unknown>;
  const figures = (s: ReturnType<typeof buildLiveSnapshot>) => {
    const f = s.focusSessionInfo as Figures;
    return [s.productiveTime, s.sessionDuration, f.sessionSeconds, f.totalSeconds, f.focusElapsedSeconds, f.blockCountdownSeconds, f.sessionState];
  };

  it.each([
    ['at the render', 0, 1, [100, 100, 100, 100, 100, 1_400, 'work']],
    ['42 s on, between renders', 42_400, 1, [142, 142, 142, 142, 142, 1_358, 'work']],
    ['at three times the speed', 42_400, 3, [142, 142, 142, 142, 226, 1_274, 'work']],
    ['the block run out (25 minutes of focus)', 1_400_000, 1, [1_500, 1_500, 1_500, 1_500, 1_500, 0, 'work_complete']],
  ])('counts from the anchors %s, the focus figures those of that second', (_name, later, speed, expected) => {
    expect(figures(buildLiveSnapshot(inputs({ session: begun, template: pomodoro }, speed), at + later))).toEqual(expected);
  });

  it('a second after the block ran out (the window rendered then): the break begun on its own', () => {
    const done = focusSessionReducer(begun, { type: 'tick', clock: clock(1_500) });
    expect(figures(buildLiveSnapshot(inputs({ session: done, template: pomodoro }), at + 1_401_000))).toEqual([1_501, 1_501, 1_501, 1_501, 1_501, 300, 'break']);
  });

  it("keeps another entry's session as it was, and sends no figures when none are published", () => {
    const other = { ...entry, id: 'e2' };
    const f = buildLiveSnapshot(inputs({ session: begun, template: pomodoro }, 1, other), at + 30_000).focusSessionInfo as Figures;
    expect([f.sessionSeconds, f.focusElapsedSeconds, f.totalSeconds]).toEqual([100, 100, 130]);
    expect(buildLiveSnapshot(inputs(null), at + 5_000).focusSessionInfo).toBeNull();
  });

  it('passes on the mirrored figures in the other windows', () => {
    const mirrored = { sessionState: 'work', sessionSeconds: 7 };
    expect(buildLiveSnapshot({ ...inputs(null), focus: undefined, focusSessionInfo: mirrored }, at + 5_000).focusSessionInfo).toBe(mirrored);
  });
});

describe('the time a snapshot moves a led window to', () => {
  const drawn = new Date(2026, 11, 18, 9, 0, 0).getTime();
  it.each([
    ['tracking: each snapshot moves it', drawn + 1_000, true, drawn + 1_000],
    ['not tracking, a repeat the same day: it stays, nothing renders', drawn + 2_000, false, drawn],
    ['not tracking, the day turned since', new Date(2026, 11, 19, 0, 0, 1).getTime(), false, new Date(2026, 11, 19, 0, 0, 1).getTime()],
  ])('%s', (_name, at, tracking, expected) => {
    expect(snapshotTime(drawn, at, tracking)).toBe(expected);
  });
});
