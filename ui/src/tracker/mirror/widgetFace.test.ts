import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { liveCounters, reanchor, type LiveBaseline, type LiveStatus } from '../live/liveCounters';
import type { LiveTrackingSnapshot } from '../trackingContext';
import { candleStage, createWidgetSnapshotGate, paceOf, widgetSnapshotFace, WIDGET_SNAPSHOT_KEEP_MS, type WidgetSnapshotPace } from './widgetFace';

// One second of the tracker window's engine: what changes from that second on.
interface Step {
  status?: LiveStatus;
  tracking?: boolean;
  entry?: string;
  project?: string;
  templateBreak?: boolean;
  /** A focus session's break counting down from this many seconds. */
  focusBreak?: number;
}

const T0 = Date.parse('2026-03-02T09:00:00.000Z');

/** The engine's snapshots, one a second for `seconds`, from `start` seconds already tracked today. */
function engineSnapshots(seconds: number, start: number, goal: number, steps: Record<number, Step>): Partial<LiveTrackingSnapshot>[] {
  const out: Partial<LiveTrackingSnapshot>[] = [];
  let state: Required<Omit<Step, 'focusBreak'>> & { focusLeft: number | null } = {
    status: 'active', tracking: true, entry: 'e1', project: 'p1', templateBreak: false, focusLeft: null,
  };
  const totals = { productive: start, idle: 0, breakTime: 0 };
  for (let k = 0; k < seconds; k++) {
    const step = steps[k];
    if (step) state = { ...state, ...step, focusLeft: step.focusBreak ?? (step.status || step.entry ? null : state.focusLeft) };
    if (k > 0 && state.tracking) {
      if (state.templateBreak || state.focusLeft !== null) totals.breakTime += 1;
      else if (state.status === 'active') totals.productive += 1;
      else totals.idle += 1;
    }
    if (state.focusLeft !== null && k > 0 && !step?.focusBreak) state.focusLeft = Math.max(0, state.focusLeft - 1);
    out.push({
      isTracking: state.tracking, activityStatus: state.status, entryId: state.tracking ? state.entry : null, entryType: 'work',
      projectId: state.tracking ? state.project : null, sessionStart: state.tracking ? '2026-03-02T08:00:00.000Z' : null,
      productiveTime: totals.productive, idleTime: totals.idle, breakTime: totals.breakTime, dailyGoalHours: goal,
      templateBreakActive: state.templateBreak,
      focusSessionInfo: state.focusLeft === null ? null : { sessionState: 'break', blockCountdownSeconds: state.focusLeft, sessionSeconds: 1000 + k },
      lastActivityAt: new Date(T0 + k * 1000).toISOString(),
    });
  }
  return out;
}

/** What the widget draws from the snapshots it took in, as its provider runs its counters on between them. */
function widgetView() {
  let baseline: LiveBaseline | null = null;
  let last: Partial<LiveTrackingSnapshot> | null = null;
  let anchorKey = '';
  return {
    take(s: Partial<LiveTrackingSnapshot>, atMs: number) {
      last = s;
      const onBreak = Boolean(s.templateBreakActive) || s.entryType === 'break';
      const next = { entryId: s.entryId ?? null, isTracking: Boolean(s.isTracking), activityStatus: s.activityStatus ?? 'away', onBreak };
      const displayed = { productive: s.productiveTime ?? 0, idle: s.idleTime ?? 0, breakTime: s.breakTime ?? 0 };
      const key = JSON.stringify([displayed, next]);
      if (key !== anchorKey) baseline = reanchor(baseline, displayed, next, atMs);
      anchorKey = key;
    },
    drawnAt(ms: number): string {
      if (!baseline || !last) return '';
      const c = liveCounters(baseline, ms, Date.parse(last.sessionStart ?? ''), Boolean(last.isTracking));
      const focus = last.focusSessionInfo as { blockCountdownSeconds?: number } | null;
      const pill = focus ? `${focus.blockCountdownSeconds} left` : last.isTracking ? `${Math.floor(c.total / 60)}m` : 'Not tracking';
      return `${last.isTracking}|${last.activityStatus}|${last.projectId}|${pill}|${candleStage(c.total, last.dailyGoalHours ?? 0)}`;
    },
  };
}

describe('the snapshots the widget gets', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(T0);
  });
  afterEach(() => vi.useRealTimers());

  it.each<[string, { seconds: number; start?: number; goal?: number; steps?: Record<number, Step>; pace?: WidgetSnapshotPace }, number]>([
    // Received: the first, each change of what the widget draws (a minute, the status, the
    // project, a stage, a second of a break's countdown), and a sign of life 15 s after the last.
    ['tracking, active for three minutes from 10 s into a minute', { seconds: 180, start: 3_610 }, 1 + 3 + 9],
    ['going idle, then away', { seconds: 120, start: 600, steps: { 40: { status: 'idle' }, 90: { status: 'away' } } }, 1 + 2 + 1 + 5],
    ['a switch of project and entry mid-minute', { seconds: 90, start: 0, steps: { 33: { entry: 'e2', project: 'p2' } } }, 1 + 1 + 1 + 4],
    // The candle's stage turns at a twelfth of the goal: 7.5 h gives 2,250 s, half a minute.
    ['the candle turns a stage between two minutes', { seconds: 60, start: 2_220, goal: 7.5 }, 1 + 1 + 2],
    ['a focus break counting down each second', { seconds: 40, start: 600, steps: { 10: { focusBreak: 20 } } }, 1 + 21],
    ['not tracking: nothing moves', { seconds: 120, start: 900, steps: { 0: { tracking: false } } }, 1 + 7],
    ['a message on the widget: each second', { seconds: 30, start: 600, pace: 'second' }, 30],
  ])('%s', (_name, { seconds, start = 0, goal = 8, steps = {}, pace = 'face' }, received) => {
    const snapshots = engineSnapshots(seconds, start, goal, steps);
    const gate = createWidgetSnapshotGate({ now: () => Date.now(), repeatMs: 1_500 });
    gate.pace(pace);
    const every = widgetView();
    const gated = widgetView();
    let got = 0;
    snapshots.forEach((s, k) => {
      vi.setSystemTime(T0 + k * 1_000 + 10);
      every.take(s, Date.now());
      if (gate.pass(s, JSON.stringify(s))) {
        got += 1;
        gated.take(s, Date.now());
      }
      // The widget draws on each second what it drew when every snapshot reached it.
      for (const after of [20, 500, 990]) expect(gated.drawnAt(T0 + k * 1_000 + after), `second ${k} + ${after} ms`).toBe(every.drawnAt(T0 + k * 1_000 + after));
    });
    expect(got).toBe(received);
  });

  it('sends at once what the widget was told it forgets, and at its next pace', () => {
    const [a, b] = engineSnapshots(2, 120, 8, {});
    const gate = createWidgetSnapshotGate({ now: () => Date.now(), repeatMs: 1_500 });
    expect(gate.pass(a, JSON.stringify(a))).toBe(true);
    expect(gate.pass(a, JSON.stringify(a))).toBe(false);
    gate.forget();
    expect(gate.pass(a, JSON.stringify(a))).toBe(true);
    expect(gate.pass(b, JSON.stringify(b))).toBe(false);
    gate.pace('second');
    expect(gate.pass(b, JSON.stringify(b))).toBe(true);
    vi.advanceTimersByTime(WIDGET_SNAPSHOT_KEEP_MS);
    gate.pace('face');
    expect(gate.pass(b, JSON.stringify(b))).toBe(true);
  });
});

describe('widgetSnapshotFace', () => {
  const base = engineSnapshots(1, 125, 8, {})[0];
  it.each<[string, Partial<LiveTrackingSnapshot>, boolean]>([
    ['a second later in the same minute', { productiveTime: 126 }, false],
    ['the input and the switches', { lastActivityAt: '2026-03-02T09:10:00.000Z', contextSwitchesRaw: 4, micHoldActive: true }, false],
    ['a focus block counting down (not a break)', { focusSessionInfo: { sessionState: 'focus', blockCountdownSeconds: 100 } }, true],
    ['the next minute', { productiveTime: 180 }, true],
    ['the goal', { dailyGoalHours: 6 }, true],
    ['a template break', { templateBreakActive: true }, true],
    ['the status', { activityStatus: 'idle' }, true],
  ])('%s changes it: %s', (_name, change, changes) => {
    expect(widgetSnapshotFace({ ...base, ...change }) !== widgetSnapshotFace(base)).toBe(changes);
  });

  it('a focus block changes it only with its state, a break with each second of its countdown', () => {
    const at = (state: string, left: number) => widgetSnapshotFace({ ...base, focusSessionInfo: { sessionState: state, blockCountdownSeconds: left } });
    expect(at('focus', 99)).toBe(at('focus', 100));
    expect(at('break', 99)).not.toBe(at('break', 100));
  });

  it.each([[{ each: 'second' }, 'second'], [{ each: 'face' }, 'face'], [undefined, 'face'], ['second', 'face']])('pace of %j is %s', (payload, pace) => {
    expect(paceOf(payload)).toBe(pace);
  });
});
