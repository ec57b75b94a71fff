// The shapes the tracking provider hands out: its state record, the totals
// with the developer's hand-added seconds, and the live snapshot for the
// other windows, computed from the anchors at call time.
import type { TimeEntry } from '../../kit/data/records';
import { todayKey } from '../../kit/services/timeFormat';
import { liveCounters, type LiveBaseline, type LiveStatus } from '../live/liveCounters';
import type { Project } from '../../kit/data/records';
import type { LiveCounters } from '../live/liveCounters';
import type { Totals } from '../totals/totals';
import type { LiveTrackingSnapshot, ManualTime, RecentActivityEvent, TrackingState } from '../trackingContext';

export interface ContextSwitchFigures {
  raw: number;
  effective: number;
  at: number | null;
  app: string | null;
}

export interface SnapshotInputs {
  baseline: LiveBaseline;
  currentEntry: TimeEntry | null;
  isTracking: boolean;
  activityStatus: LiveStatus;
  templateBreakActive: boolean;
  micHoldActive: boolean;
  anchor: number;
  lastActivityTime: number;
  dailyGoalHours: number;
  switches: ContextSwitchFigures;
  recentActivityEvents: RecentActivityEvent[];
  focusSessionInfo: unknown;
}

export function buildLiveSnapshot(s: SnapshotInputs, nowMs: number): LiveTrackingSnapshot {
  const e = s.currentEntry;
  const start = e ? Date.parse(e.start_time) : NaN;
  const c = liveCounters(s.baseline, nowMs, Number.isFinite(start) ? start : null, Boolean(e?.is_active));
  return {
    isTracking: s.isTracking,
    activityStatus: s.activityStatus,
    productiveTime: c.productive,
    idleTime: c.idle,
    breakTime: c.breakTime,
    sessionDuration: c.session,
    sessionStart: e?.start_time ?? null,
    entryId: e?.id ?? null,
    entryType: e?.entry_type ?? null,
    projectId: e?.project_id ?? null,
    lastActivityAt: s.lastActivityTime ? new Date(s.lastActivityTime).toISOString() : (e?.last_activity_at ?? null),
    sessionProductiveTime: e?.productive_time ?? 0,
    sessionIdleTime: e?.idle_time ?? 0,
    sessionBreakTime: e?.break_time ?? 0,
    templateBreakActive: s.templateBreakActive,
    micHoldActive: s.micHoldActive,
    idleAnchorAt: s.anchor || null,
    dailyGoalHours: s.dailyGoalHours,
    contextSwitchesRaw: s.switches.raw,
    contextSwitchesEffective: s.switches.effective,
    lastContextSwitchAt: s.switches.at,
    lastContextSwitchApp: s.switches.app,
    recentActivityEvents: s.recentActivityEvents,
    focusSessionInfo: s.focusSessionInfo,
  };
}

const seconds = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) && v > 0 ? Math.floor(v) : 0);

/** Adds non-negative whole seconds to the hand-added time; anything else adds nothing. */
export function addManualSeconds(current: ManualTime, add: Partial<ManualTime>): ManualTime {
  return { productive: current.productive + seconds(add.productive), idle: current.idle + seconds(add.idle), break: current.break + seconds(add.break) };
}

export function withManual(totals: Totals, manual: ManualTime): Totals {
  if (!manual.productive && !manual.idle && !manual.break) return totals;
  return { productive: totals.productive + manual.productive, idle: totals.idle + manual.idle, breakTime: totals.breakTime + manual.break };
}

export interface StateInputs {
  currentEntry: TimeEntry | null;
  activeProject: Project | null;
  projects: Project[];
  isTracking: boolean;
  activityStatus: LiveStatus;
  lastActivityTime: number;
  idleAnchorTime: number;
  live: LiveCounters;
  dailyGoalHours: number;
  idleThresholdSeconds: number;
}

export function trackingState(i: StateInputs): TrackingState {
  return {
    currentEntry: i.currentEntry,
    currentProject: i.activeProject,
    isTracking: i.isTracking,
    isPaused: i.activityStatus === 'idle',
    activityStatus: i.activityStatus,
    lastActivityTime: i.lastActivityTime,
    idleStartTime: i.activityStatus === 'idle' ? i.idleAnchorTime : null,
    sessionDuration: i.live.session,
    productiveTime: i.live.productive,
    idleTime: i.live.idle,
    breakTime: i.live.breakTime,
    totalTime: i.live.total,
    dailyGoalHours: i.dailyGoalHours,
    idleThresholdSeconds: i.idleThresholdSeconds,
    todaySummary: null,
    projects: i.projects,
    activeProject: i.activeProject,
  };
}

export interface FaceInputs {
  baseline: LiveBaseline;
  entryStartMs: number | null;
  entryActive: boolean;
  isTracking: boolean;
  /** The moment the idle countdown runs from. */
  anchor: number;
  idleThresholdSeconds: number;
  /** When the microphone last held the session active (0: never); null where the hold is not timed here. */
  micHeldAt: number | null;
}

/** Whether the microphone's hold still counts at `ms`: it lasts seven seconds past its last report. */
export const micHoldAt = (micHeldAt: number, isTracking: boolean, ms: number) => isTracking && micHeldAt > 0 && ms - micHeldAt < 7_000;

export const idleCountdownAt = (f: Pick<FaceInputs, 'isTracking' | 'anchor' | 'idleThresholdSeconds'>, ms: number) =>
  f.isTracking ? Math.max(0, f.idleThresholdSeconds - Math.floor((ms - f.anchor) / 1000)) : 0;

/** Everything the value shows that moves with the clock, at `ms`: equal keys, equal figures. */
export function faceAt(f: FaceInputs, ms: number): string {
  const c = liveCounters(f.baseline, ms, f.entryStartMs, f.entryActive);
  const mic = f.micHeldAt === null ? '' : micHoldAt(f.micHeldAt, f.isTracking, ms) ? 'm' : '-';
  return `${c.session}|${c.productive}|${c.idle}|${c.breakTime}|${idleCountdownAt(f, ms)}|${mic}|${todayKey(ms)}`;
}

/** The value's live counters, drawn at the tick `tickMs`. */
export function liveFigures(live: LiveCounters, tickMs: number) {
  return {
    liveSessionSeconds: live.session,
    liveTotalSeconds: live.total,
    liveProductiveSeconds: live.productive,
    liveIdleSeconds: live.idle,
    liveBreakSeconds: live.breakTime,
    liveLastTickMs: tickMs,
    sessionDuration: live.session,
    productiveTime: live.productive,
    idleTime: live.idle,
    breakTime: live.breakTime,
    totalTime: live.total,
    productivityPercentage: live.total > 0 ? Math.round((live.productive / live.total) * 100) : 0,
  };
}
