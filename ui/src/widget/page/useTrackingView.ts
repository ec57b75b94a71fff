// The dashboard's tracking figures the sample lines are drawn from, at minute
// grain: a page that shows them does not redraw every second while tracking runs.
import { useDashboardSelector, useLiveSelector } from '../../kit/data/useDashboard';
import type { DashboardState, LiveCounters } from '../../kit/data/dashboardStores';

const minute = (s: number) => Math.floor((Number.isFinite(s) ? s : 0) / 60) * 60;
const selectTracking = (s: DashboardState) => s.tracking;
const selectOnBreak = (s: DashboardState) => s.onBreak;
const selectProject = (s: DashboardState) => s.project;
const selectProjects = (s: DashboardState) => s.projects;
const selectGoal = (s: DashboardState) => s.goalSeconds;
const selectWorkBlock = (s: DashboardState) => s.technique.workSeconds;
const selectTotal = (c: LiveCounters) => minute(c.totalSeconds);
const selectSession = (c: LiveCounters) => minute(c.sessionSeconds);
const selectActive = (c: LiveCounters) => c.activePct;

export function useTrackingView() {
  const tracking = useDashboardSelector(selectTracking);
  const onBreak = useDashboardSelector(selectOnBreak);
  const project = useDashboardSelector(selectProject);
  const projects = useDashboardSelector(selectProjects);
  const goalSeconds = useDashboardSelector(selectGoal);
  const workBlock = useDashboardSelector(selectWorkBlock);
  /** Whole minutes, in seconds. */
  const totalSeconds = useLiveSelector(selectTotal);
  /** Whole minutes, in seconds. */
  const sessionSeconds = useLiveSelector(selectSession);
  const activePct = useLiveSelector(selectActive);
  return { tracking, onBreak, project, projects, goalSeconds, workBlock, totalSeconds, sessionSeconds, activePct };
}
