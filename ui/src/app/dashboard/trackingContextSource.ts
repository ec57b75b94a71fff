// The relay's input in the real window: the tracking context, which in the
// dashboard window mirrors the tracker window's live snapshot, read field by
// field into the snapshot shape the dashboard uses.
import { IDLE_SNAPSHOT, type TrackedEntry, type TrackedProject, type TrackingSnapshot } from '../../kit/relay/trackingSource';

type Bag = Record<string, unknown>;
const num = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);

export function snapshotFromContext(ctx: Bag): TrackingSnapshot {
  const active = (ctx.activeProject ?? null) as TrackedProject | null;
  return {
    ...IDLE_SNAPSHOT,
    isTracking: ctx.isTracking === true,
    currentEntry: (ctx.currentEntry ?? null) as TrackedEntry | null,
    activeProjectId: (typeof ctx.activeProjectId === 'string' ? ctx.activeProjectId : active?.id) ?? null,
    activeProject: active,
    projects: Array.isArray(ctx.projects) ? (ctx.projects as TrackedProject[]) : [],
    activityStatus: typeof ctx.activityStatus === 'string' ? ctx.activityStatus : 'active',
    dailyGoalHours: num(ctx.dailyGoalHours) || undefined,
    liveSessionSeconds: num(ctx.liveSessionSeconds ?? ctx.sessionSeconds),
    todayTotalSeconds: num(ctx.liveTotalSeconds ?? ctx.todayTotalSeconds),
    liveIdleSeconds: num(ctx.liveIdleSeconds),
    liveBreakSeconds: num(ctx.liveBreakSeconds),
    liveProductiveSeconds: num(ctx.liveProductiveSeconds),
    productivityPercent: num(ctx.productivityPercentage ?? ctx.productivityPercent),
    idleAnchorMs: num(ctx.idleAnchorTime ?? ctx.idleAnchorMs) || null,
    templateBreakActive: ctx.templateBreakActive === true,
    focusSession: (ctx.focusSessionInfo ?? ctx.focusSession ?? null) as TrackingSnapshot['focusSession'],
    template: (ctx.activeTemplate ?? null) as TrackingSnapshot['template'],
    lastContextSwitchApp: typeof ctx.lastContextSwitchApp === 'string' ? ctx.lastContextSwitchApp : null,
  };
}
