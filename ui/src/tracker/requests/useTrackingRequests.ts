// Requests from the tray, the shortcut, the dashboard, the widget and the
// palette, turned into tracking actions after the common guard; and the fan-out
// of the live state to the other windows.
import { useEffect, useRef } from 'react';
import { localData } from '../../kit/data/localData';
import type { Project } from '../../kit/data/records';
import { emitTo, FROM_OWN_WINDOWS, invoke, isInsideShell, listenFrom, WIDGET_WINDOW, type Unlisten } from '../../kit/shell';
import { LIVE_SNAPSHOT_EVENT, SNAPSHOT_QUIET_MS, SNAPSHOT_REQUEST_EVENT } from '../mirror/useAuxiliaryMirror';
import { useSteadyTracking, type LiveTrackingSnapshot } from '../trackingContext';
import { breakStep, guardTrackingAction, takeBreakStep, toggleGuardAction } from './guard';
import { createRepeatGate, createSnapshotFanout, trackingStateKey } from './snapshotFanout';
import { createWindowPresence } from './windowPresence';
import { createWidgetSnapshotGate, paceOf } from '../mirror/widgetFace';
import { DASHBOARD_READY_EVENT } from '../../cloud/dashboardReady';
import { systemClock } from '../engine/clock';

interface RequestPayload {
  projectId?: unknown;
  source?: unknown;
}

const text = (v: unknown) => (typeof v === 'string' && v ? v : undefined);

export function useTrackingRequests(enabled: boolean) {
  const t = useSteadyTracking();
  const live = useRef(t);
  live.current = t;

  useEffect(() => {
    if (!enabled || !isInsideShell()) return;
    const onBreak = () => live.current.templateBreakActive || live.current.currentEntry?.entry_type === 'break';
    const find = async (id: string | undefined): Promise<Project | undefined> => {
      if (!id) return undefined;
      const known = live.current.projects.find((p) => p.id === id);
      if (known) return known;
      return (await live.current.refreshProjects()).find((p) => p.id === id);
    };

    const toggle = async (payload: RequestPayload) => {
      const c = live.current;
      const projectId = text(payload?.projectId);
      const source = text(payload?.source) ?? 'dashboard';
      const project = await find(projectId);
      const action = toggleGuardAction(source, c.isTracking);
      const verdict =
        action === 'stop'
          ? c.isTrackingMutationInFlight()
            ? ({ allow: false, reason: 'mutation-in-flight' } as const)
            : ({ allow: true } as const)
          : guardTrackingAction('toggle', { isTracking: c.isTracking, onBreak: onBreak(), mutationInFlight: c.isTrackingMutationInFlight(), targetProjectAvailable: !projectId || Boolean(project) });
      if (!verdict.allow) {
        console.warn(`[APP] Tracking toggle request refused: ${verdict.reason}`);
        return;
      }
      try {
        if (c.isTracking) await c.stopTracking();
        else {
          const chosen = project ?? c.activeProject;
          if (chosen) c.syncActiveProject(chosen);
          await c.startTracking(chosen?.id ?? null, c.activeTemplateId, source);
        }
      } catch (err) {
        console.error('[APP] Failed to toggle tracking from dashboard request:', err);
      }
    };

    const projectSwitch = async (payload: RequestPayload) => {
      const projectId = text(payload?.projectId);
      if (!projectId) return;
      const source = text(payload?.source) ?? 'dashboard';
      let project: Project | undefined;
      if (source === 'tray') {
        const fresh = await localData.getProjects().catch(() => [] as Project[]);
        project = fresh.find((p) => p.id === projectId);
        if (!project || project.status !== 'active') return;
      } else {
        project = await find(projectId);
      }
      const c = live.current;
      const available = Boolean(project) && project!.status !== 'archived';
      const verdict = guardTrackingAction('project-switch', { isTracking: c.isTracking, onBreak: onBreak(), mutationInFlight: c.isTrackingMutationInFlight(), targetProjectAvailable: available });
      if (!verdict.allow) {
        console.warn(`[APP] Project switch request refused: ${verdict.reason}`);
        return;
      }
      try {
        if (c.isTracking) await c.setActiveProject(project!);
        else {
          await c.startTracking(project!.id, c.activeTemplateId, source);
          c.syncActiveProject(project!);
        }
      } catch (err) {
        console.error('[APP] Failed to switch project from dashboard request:', err);
      }
      void emitTo('dashboard', 'tracking:active-project', { projectId }).catch((err) => console.warn('[APP] Unable to notify dashboard window about project switch:', err));
    };

    const breakRequest = async () => {
      const c = live.current;
      const verdict = guardTrackingAction('break', { isTracking: c.isTracking, onBreak: onBreak(), mutationInFlight: c.isTrackingMutationInFlight(), targetProjectAvailable: true });
      if (!verdict.allow) {
        console.warn(`[APP] Break request refused: ${verdict.reason}`);
        return;
      }
      try {
        const projectId = c.activeProject?.id ?? c.currentEntry?.project_id ?? null;
        const step = breakStep({
          templateBreakActive: c.templateBreakActive,
          entryType: c.currentEntry?.entry_type,
          // Asked only when working: a running focus session with breaks takes the request itself.
          focusTakes: !c.templateBreakActive && c.currentEntry?.entry_type !== 'break' && c.dispatchFocusSessionAction('start-break'),
        });
        await takeBreakStep(step, projectId, c.activeTemplateId, c);
      } catch (err) {
        console.error('[APP] Failed to handle break request from widget:', err);
      }
    };

    const releases: Promise<Unlisten>[] = [
      listenFrom('tracking:request-toggle', FROM_OWN_WINDOWS, (p) => void toggle((p ?? {}) as RequestPayload)),
      listenFrom('tracking:request-project-switch', FROM_OWN_WINDOWS, (p) => void projectSwitch((p ?? {}) as RequestPayload)),
      listenFrom('tracking:request-break', FROM_OWN_WINDOWS, () => void breakRequest()),
    ];
    return () => {
      for (const r of releases) void r.then((u) => u());
    };
  }, [enabled]);

  // The active project, to the dashboard.
  const activeId = t.activeProject?.id ?? null;
  useEffect(() => {
    if (!enabled || !isInsideShell()) return;
    void emitTo('dashboard', 'tracking:active-project', { projectId: activeId }).catch((err) => console.warn('[APP] Unable to sync active project to dashboard window:', err));
  }, [enabled, activeId]);

  // The live snapshot, every second, in one message to every window while a
  // dashboard or a widget exists, and at once when tracking changes. Which
  // windows exist is read again every few seconds, and at once when one of
  // them reports in. The dashboard gets a snapshot that repeats its last one
  // only every other second (its mirror reads the store after three quiet
  // ones): a window whose figures stand still is woken half as often. The
  // widget shows minutes: it gets a snapshot when what it draws changes, each
  // second only while it asks (a message on it shows the figures).
  const fanout = useRef<ReturnType<typeof createSnapshotFanout> | null>(null);
  useEffect(() => {
    if (!enabled || !isInsideShell()) return;
    const windows = createWindowPresence({
      now: () => Date.now(),
      read: () => invoke<string[]>('plugin:window|get_all_windows'),
      visible: (label) => invoke<boolean>('plugin:window|is_visible', { label }),
    });
    const repeats = createRepeatGate({ now: () => Date.now(), repeatMs: SNAPSHOT_QUIET_MS / 2, windows: ['dashboard'] });
    const widget = createWidgetSnapshotGate({ now: () => Date.now(), repeatMs: SNAPSHOT_QUIET_MS / 2 });
    const passes = (label: string, snapshot: LiveTrackingSnapshot, text: string) => (label === WIDGET_WINDOW ? widget.pass(snapshot, text) : repeats.pass(label, text));
    const f = createSnapshotFanout({
      // On the window's beat with the engine's second (systemClock).
      clock: systemClock,
      listeners: () => windows.listeners(),
      send: (labels) => {
        const snapshot = live.current.liveSnapshot();
        const text = JSON.stringify(snapshot);
        for (const label of labels) {
          if (passes(label, snapshot, text)) void emitTo(label, LIVE_SNAPSHOT_EVENT, snapshot).catch(() => undefined);
        }
      },
    });
    fanout.current = f;
    f.start();
    const reportedIn = (label: string) => {
      windows.noteListener(label);
      repeats.forget(label);
      if (label === WIDGET_WINDOW) widget.forget();
      f.sendNow();
    };
    const arrivals: Promise<Unlisten>[] = [
      listenFrom(DASHBOARD_READY_EVENT, { windows: ['dashboard'] }, () => reportedIn('dashboard')),
      listenFrom(SNAPSHOT_REQUEST_EVENT, { windows: ['dashboard', WIDGET_WINDOW] }, (p, meta) => {
        if (meta?.source === WIDGET_WINDOW) widget.pace(paceOf(p));
        if (meta?.source) reportedIn(meta.source);
      }),
    ];
    return () => {
      f.stop();
      fanout.current = null;
      for (const r of arrivals) void r.then((u) => u());
    };
  }, [enabled]);
  const stateKey = trackingStateKey({
    isTracking: t.isTracking,
    entryId: t.currentEntry?.id ?? null,
    entryType: t.currentEntry?.entry_type ?? null,
    projectId: t.currentEntry?.project_id ?? null,
    templateBreakActive: t.templateBreakActive,
    activityStatus: t.activityStatus,
  });
  useEffect(() => {
    fanout.current?.trackingState(stateKey);
  }, [stateKey]);
}
