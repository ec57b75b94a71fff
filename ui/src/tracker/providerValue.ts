// The shapes the tracking provider hands out: the live snapshot for the other
// windows, computed from the anchors at call time.
import type { TimeEntry } from '../data/records';
import { liveCounters, type LiveBaseline, type LiveStatus } from './liveCounters';
import type { LiveTrackingSnapshot, RecentActivityEvent } from './trackingContext';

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
