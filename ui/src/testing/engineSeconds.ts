// The tracker window's live snapshots second by second, for the tests of what
// a follower of them draws: from a number of seconds already tracked today, with
// changes of state taking effect at given seconds.
import type { LiveStatus } from '../tracker/live/liveCounters';
import type { LiveTrackingSnapshot } from '../tracker/trackingContext';

/** One second of the tracker window's engine: what changes from that second on. */
export interface Step {
  status?: LiveStatus;
  tracking?: boolean;
  entry?: string;
  project?: string;
  templateBreak?: boolean;
  /** A focus session's break counting down from this many seconds. */
  focusBreak?: number;
  /** A focus block of this many seconds starting (null: a freeform session, with no block). */
  focusBlock?: number | null;
}

export const T0 = Date.parse('2026-03-02T09:00:00.000Z');

/** The engine's snapshots, one a second for `seconds`, from `start` seconds already tracked today. */
export function engineSnapshots(seconds: number, start: number, goal: number, steps: Record<number, Step>): Partial<LiveTrackingSnapshot>[] {
  const out: Partial<LiveTrackingSnapshot>[] = [];
  let state: Required<Omit<Step, 'focusBreak' | 'focusBlock'>> & { focusLeft: number | null } = {
    status: 'active', tracking: true, entry: 'e1', project: 'p1', templateBreak: false, focusLeft: null,
  };
  // A focus session following the entry: its block's length and the second it began.
  let block: { work: number | null; from: number } | null = null;
  const totals = { productive: start, idle: 0, breakTime: 0 };
  // The input's last moment: it moves while active and stays from when the user stopped.
  let lastInput = T0;
  for (let k = 0; k < seconds; k++) {
    const step = steps[k];
    if (step) {
      const { focusBlock, focusBreak, ...rest } = step;
      state = { ...state, ...rest, focusLeft: focusBreak ?? (step.status || step.entry ? null : state.focusLeft) };
      if (focusBlock !== undefined) block = { work: focusBlock, from: k };
    }
    if (k > 0 && state.tracking) {
      if (state.templateBreak || state.focusLeft !== null) totals.breakTime += 1;
      else if (state.status === 'active') totals.productive += 1;
      else totals.idle += 1;
    }
    if (state.focusLeft !== null && k > 0 && !step?.focusBreak) state.focusLeft = Math.max(0, state.focusLeft - 1);
    if (state.status === 'active') lastInput = T0 + k * 1000;
    out.push({
      isTracking: state.tracking, activityStatus: state.status, entryId: state.tracking ? state.entry : null, entryType: 'work',
      projectId: state.tracking ? state.project : null, sessionStart: state.tracking ? '2026-03-02T08:00:00.000Z' : null,
      productiveTime: totals.productive, idleTime: totals.idle, breakTime: totals.breakTime, dailyGoalHours: goal,
      templateBreakActive: state.templateBreak,
      sessionDuration: state.tracking ? 3_600 + k : 0,
      focusSessionInfo: state.focusLeft !== null
        ? { sessionState: 'break', blockCountdownSeconds: state.focusLeft, sessionSeconds: 1000 + k }
        : block && state.tracking ? focusInfo(block.work, k - block.from, 3_600 + k, totals.productive + totals.idle + totals.breakTime) : null,
      lastActivityAt: new Date(lastInput).toISOString(),
      idleAnchorAt: lastInput,
    });
  }
  return out;
}

/** A focus block's figures `elapsed` seconds in, on the entry's clock `clock`, as the tracker window sends them. */
function focusInfo(work: number | null, elapsed: number, clock: number, total: number) {
  const done = work !== null && elapsed >= work;
  return {
    sessionSeconds: clock, totalSeconds: total, templateId: work === null ? 'custom' : 't25',
    workDurationSeconds: work, breakDurationSeconds: work === null ? null : 300,
    focusElapsedSeconds: elapsed, breakElapsedSeconds: 0,
    blockCountdownSeconds: work === null ? null : Math.max(0, work - elapsed),
    progress: work === null ? 0 : Math.min(1, Math.max(0, elapsed / work)),
    templateName: work === null ? 'Freeform' : 'Classic', templateColor: '#c77d4c',
    sessionState: done ? 'work_complete' : 'work', isActive: true,
  };
}
