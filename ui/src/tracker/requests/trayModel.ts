// The tray's quick-action menu, as the tracker window hands it to the backend.

export interface TrayProject {
  id: string;
  name: string;
}

export interface TrayQuickActionsModel {
  trackingReady: boolean;
  isTracking: boolean;
  onBreak: boolean;
  activeProjectName: string | null;
  projects: TrayProject[];
}

export const EMPTY_TRAY_MODEL: TrayQuickActionsModel = {
  trackingReady: false,
  isTracking: false,
  onBreak: false,
  activeProjectName: null,
  projects: [],
};

export const TRAY_PROJECT_READ_LIMIT = 6;
export const TRAY_PROJECT_SLOTS = 5;

export interface ReadinessFlags {
  isTrackerWindow: boolean;
  insideShell: boolean;
  gateResolved: boolean;
  screen: string;
  identityGate: string;
  restoreRunning: boolean;
  connectRequired: boolean;
  forcedAuthScreen: boolean;
  teardownActive: boolean;
  reconsentShowing: boolean;
}

export function quickActionsReady(f: ReadinessFlags): boolean {
  return (
    f.isTrackerWindow &&
    f.insideShell &&
    f.gateResolved &&
    f.screen === 'tracking' &&
    f.identityGate !== 'auth-recovery' &&
    !f.restoreRunning &&
    !f.connectRequired &&
    !f.forcedAuthScreen &&
    !f.teardownActive &&
    !f.reconsentShowing
  );
}

/** The projects in read order, without the active one and without repeats, at most `limit`. */
export function pickTrayProjects({ projects, excludeId, limit = TRAY_PROJECT_SLOTS }: { projects: TrayProject[]; excludeId?: string | null; limit?: number }): TrayProject[] {
  const seen = new Set<string>();
  const out: TrayProject[] = [];
  for (const p of projects) {
    if (out.length >= limit) break;
    if (!p.id || p.id === excludeId || seen.has(p.id)) continue;
    seen.add(p.id);
    out.push({ id: p.id, name: p.name });
  }
  return out;
}

export function buildTrayModel(m: {
  ready: boolean;
  isTracking: boolean;
  onBreak: boolean;
  activeProject: TrayProject | null;
  projects: TrayProject[];
}): TrayQuickActionsModel {
  if (!m.ready) return EMPTY_TRAY_MODEL;
  return {
    trackingReady: true,
    isTracking: m.isTracking,
    onBreak: m.onBreak,
    activeProjectName: m.activeProject?.name ?? null,
    // On a break a switch is refused (the break runs on): no slot offers one.
    projects: m.isTracking && m.onBreak ? [] : pickTrayProjects({ projects: m.projects, excludeId: m.activeProject?.id ?? null }),
  };
}

/** Two models with the same key draw the same menu. */
export function trayModelKey(m: TrayQuickActionsModel): string {
  return JSON.stringify([m.trackingReady, m.isTracking, m.onBreak, m.activeProjectName, m.projects.map((p) => [p.id, p.name])]);
}
