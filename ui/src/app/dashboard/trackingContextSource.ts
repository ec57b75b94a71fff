// The relay's input in the real window: the tracking context, which in the
// dashboard window mirrors the tracker window's live snapshot, read field by
// field into the snapshot shape the dashboard uses.
import { useMemo, useRef } from 'react';
import { useTrackingValueAsRendered } from '../../tracker/trackingContext';
import { focusInfoRunOn } from '../../tracker/mirror/dashboardFace';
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

/**
 * The snapshot at a later moment than the provider's last render: its live figures `live` at that
 * moment, and the focus session's figures run on by the entry's seconds since they came
 * (`focusFrom`: the entry's seconds then). Figures that come again unchanged run on from when they
 * first came.
 */
export function liveSnapshotAt(ctx: Bag, live: Bag, focusFrom: number): TrackingSnapshot {
  const ran = num(live.liveSessionSeconds) - focusFrom;
  return snapshotFromContext({ ...ctx, ...live, focusSessionInfo: focusInfoRunOn(ctx.focusSessionInfo, ran) });
}

/** The entry's seconds when the focus session's figures shown came (the same object while they repeat). */
export function useFocusFrom(ctx: Bag): number {
  const from = useRef<{ info: unknown; at: number } | null>(null);
  if (!from.current || from.current.info !== ctx.focusSessionInfo) from.current = { info: ctx.focusSessionInfo, at: num(ctx.liveSessionSeconds) };
  return from.current.at;
}

export function useContextSnapshot(): { snapshot: TrackingSnapshot; context: Bag } {
  const ctx = useTrackingValueAsRendered() as unknown as Bag;
  return useMemo(() => ({ snapshot: snapshotFromContext(ctx), context: ctx }), [ctx]);
}
