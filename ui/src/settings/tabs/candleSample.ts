// The sample values the Widget tab's lines and pictures are drawn with: the
// user's own projects, today and goal, read from the dashboard at minute grain
// (the tab does not redraw every second while tracking runs).
import { useMemo } from 'react';
import { UNASSIGNED_ID, type ProjectView } from '../../dashboard/data/viewModels';
import { useDashboardSelector, useLiveSelector } from '../../dashboard/relay/useDashboard';
import type { DashboardState, LiveCounters } from '../../dashboard/relay/dashboardStores';
import type { SampleContext } from '../../widget/moments/previewMoment';

export const PLACEHOLDER_PROJECT = { id: 'preview', name: 'Your project', color: '#809de0' };

export interface SampleProject {
  id: string;
  name: string;
  color: string;
}

export interface CandleSample {
  context: SampleContext;
  project: SampleProject;
  other: SampleProject;
  projects: SampleProject[];
}

const minute = (s: number) => Math.floor((Number.isFinite(s) ? s : 0) / 60) * 60;
const selectTracking = (s: DashboardState) => s.tracking;
const selectProject = (s: DashboardState) => s.project;
const selectProjects = (s: DashboardState) => s.projects;
const selectGoal = (s: DashboardState) => s.goalSeconds;
const selectWorkBlock = (s: DashboardState) => s.technique.workSeconds;
const selectTotal = (c: LiveCounters) => minute(c.totalSeconds);
const selectSession = (c: LiveCounters) => minute(c.sessionSeconds);
const selectActive = (c: LiveCounters) => c.activePct;

const asSample = (p: ProjectView): SampleProject => ({ id: p.id, name: p.name, color: p.color });

/** Current project (else the first, else a placeholder) and another one (else the same). */
export function sampleProjects(current: ProjectView | null, list: readonly ProjectView[]): { project: SampleProject; other: SampleProject; projects: SampleProject[] } {
  const real = list.filter((p) => p.id !== UNASSIGNED_ID && p.status !== 'Archived').map(asSample);
  const project = current && current.id !== UNASSIGNED_ID ? asSample(current) : (real[0] ?? PLACEHOLDER_PROJECT);
  const other = real.find((p) => p.id !== project.id) ?? project;
  return { project, other, projects: real.length ? real : [project] };
}

export function useCandleSample(timeFormat: string, checkInMinutes: number): CandleSample {
  const tracking = useDashboardSelector(selectTracking);
  const current = useDashboardSelector(selectProject);
  const list = useDashboardSelector(selectProjects);
  const goal = useDashboardSelector(selectGoal);
  const workBlock = useDashboardSelector(selectWorkBlock);
  const total = useLiveSelector(selectTotal);
  const session = useLiveSelector(selectSession);
  const active = useLiveSelector(selectActive);
  return useMemo(() => {
    const nowMs = minute(Date.now() / 1000) * 1000;
    const { project, other, projects } = sampleProjects(current, list);
    const sessionSeconds = tracking ? session : workBlock && workBlock > 0 ? workBlock : 3_120;
    return {
      project,
      other,
      projects,
      context: {
        project: project.name,
        otherProject: other.name,
        totalSeconds: total,
        goalSeconds: goal > 0 ? goal : 8 * 3600,
        sessionSeconds,
        activePercent: active,
        awaySeconds: 360,
        checkinSinceMs: nowMs - checkInMinutes * 60_000,
        timeFormat,
        nowMs,
      },
    };
  }, [tracking, current, list, goal, workBlock, total, session, active, timeFormat, checkInMinutes]);
}
