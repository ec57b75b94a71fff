// The tracker window's snapshot turned into the dashboard's tracking state and
// live counters. Pure: the bridge component calls it every second.
import { formatClock24 } from '../services/timeFormat';
import type { SessionRecord } from '../data/sessionRecord';
import { projectById, toProjectView, UNASSIGNED_ID, UNASSIGNED_PROJECT, type ProjectView } from '../data/viewModels';
import { FREEFORM, type DashboardState, type LiveCounters, type NoteView, type Technique } from '../data/dashboardStores';
import type { FocusTemplate, TrackingSnapshot } from './trackingSource';

export interface LiveInputs {
  snapshot: TrackingSnapshot;
  activeProjects: ProjectView[];
  todayRecords: readonly SessionRecord[];
  notes: NoteView[];
  nowMs: number;
  /** Today's seconds before the running entry (see followDayBase); without it today's total is the snapshot's. */
  dayBase?: DayBase | null;
}

/** Today's tracked seconds before the running entry began, and the entry they stand before. */
export interface DayBase {
  entryId: string;
  seconds: number;
}

const finite = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);
const whole = (v: number) => Math.max(0, Math.floor(finite(v) ? v : 0));

export function techniqueLabel(workSeconds: number | null, breakSeconds: number | null): string {
  return workSeconds && breakSeconds ? `${Math.round(workSeconds / 60)} / ${Math.round(breakSeconds / 60)}` : 'Freeform';
}

export function focusTechnique(template: FocusTemplate | null | undefined, session: TrackingSnapshot['focusSession']): Technique {
  const base = template ?? null;
  const pick = (fromSession: number | null | undefined, minutes: number | null | undefined): number | null => {
    if (finite(fromSession) && fromSession > 0) return fromSession;
    if (fromSession === null) return null;
    return finite(minutes) && minutes > 0 ? minutes * 60 : null;
  };
  const workSeconds = pick(session?.workDurationSeconds, base?.workMinutes);
  const breakSeconds = pick(session?.breakDurationSeconds, base?.breakMinutes);
  return {
    id: session?.templateId ?? base?.id ?? FREEFORM.id,
    name: session?.templateName ?? base?.name ?? FREEFORM.name,
    color: session?.templateColor ?? base?.color ?? FREEFORM.color,
    workSeconds,
    breakSeconds,
    label: techniqueLabel(workSeconds, breakSeconds),
  };
}

/** While tracking an entry without a project the unassigned project is tracked, so notes land there. */
export function trackedProject(s: TrackingSnapshot, activeProjects: ProjectView[]): ProjectView {
  if (s.isTracking && s.currentEntry) {
    const id = s.currentEntry.project_id;
    if (!id) return UNASSIGNED_PROJECT;
    const cached = projectById(id);
    if (cached.real) return cached;
    if (s.activeProject?.id === id) return toProjectView({ billing_method: 'none', ...s.activeProject });
    return UNASSIGNED_PROJECT;
  }
  const id = s.activeProjectId ?? null;
  if (id) {
    const cached = projectById(id);
    if (cached.real) return cached;
    if (s.activeProject?.id === id) return toProjectView({ billing_method: 'none', ...s.activeProject });
  }
  return activeProjects[0] ?? UNASSIGNED_PROJECT;
}

const hm = (seconds: number) => {
  const m = Math.floor(seconds / 60);
  const h = Math.floor(m / 60);
  return h ? `${h}h ${m % 60}m` : `${m}m`;
};
const awayText = (seconds: number) => {
  const m = Math.floor(seconds / 60);
  const h = Math.floor(m / 60);
  if (!h) return `${m}m`;
  return m % 60 ? `${h}h ${m % 60}m` : `${h}h`;
};
const mss = (seconds: number) => {
  const s = Math.ceil(seconds);
  return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, '0')}`;
};

/**
 * Today's seconds before the running entry, from its snapshots: the day's total less the entry's
 * seconds, the lowest any of its snapshots gave. The day's total then moves with the entry's own
 * seconds, second for second: a total counted on its own (it gains a second or two over an idle
 * spell, which the entry's stored time does not) would run ahead of the session clock beside it
 * and step back at Stop. None while nothing runs.
 */
export function followDayBase(previous: DayBase | null, s: TrackingSnapshot): DayBase | null {
  if (!s.isTracking || !s.currentEntry) return null;
  const seconds = Math.max(0, whole(s.todayTotalSeconds) - entrySeconds(s));
  if (previous && previous.entryId === s.currentEntry.id && previous.seconds <= seconds) return previous;
  return { entryId: s.currentEntry.id, seconds };
}

const focusRuns = (s: TrackingSnapshot) => s.isTracking && !!s.focusSession && s.focusSession.isActive !== false;

/** The running entry's seconds as the dashboard shows them: a focus session's clock while one runs, else the entry's. */
function entrySeconds(s: TrackingSnapshot): number {
  const fs = s.focusSession;
  return focusRuns(s) && finite(fs?.sessionSeconds) ? whole(fs.sessionSeconds) : whole(s.liveSessionSeconds);
}

export function computeLive(input: LiveInputs): { state: Partial<DashboardState>; counters: LiveCounters } {
  const { snapshot: s, nowMs } = input;
  const tracking = s.isTracking;
  const entry = tracking ? s.currentEntry : null;
  const fs = s.focusSession ?? null;
  const focusActive = focusRuns(s);
  const entryBreak = entry?.entry_type === 'break';
  const templateBreak = tracking && (!!s.templateBreakActive || (focusActive && (fs!.sessionState === 'break' || fs!.sessionState === 'break_complete')));
  const onBreak = tracking && (entryBreak || templateBreak);
  const project = trackedProject(s, input.activeProjects);
  const technique = focusTechnique(s.template, fs);
  const G = (finite(s.dailyGoalHours) && s.dailyGoalHours > 0 ? s.dailyGoalHours : 8) * 3600;
  const note = entry?.note?.trim();
  const sessionTitle = tracking ? note || s.lastContextSwitchApp || project.name || 'Untitled session' : 'Untitled session';

  // The one count of the running entry's seconds that every figure of it reads: the session clock,
  // a break entry's time, and today's total, which is the seconds before the entry and these.
  const N = tracking ? entrySeconds(s) : 0;
  const base = tracking && entry && input.dayBase?.entryId === entry.id ? input.dayBase.seconds : null;
  const T = base !== null ? base + N : whole(s.todayTotalSeconds);
  const sessionSeconds = tracking && (!entryBreak || (focusActive && finite(fs!.sessionSeconds))) ? N : 0;
  const D = focusActive && finite(fs!.blockCountdownSeconds) ? Math.max(0, Math.ceil(fs!.blockCountdownSeconds!)) : null;
  const P = focusActive && finite(fs!.progress) ? Math.min(1, Math.max(0, fs!.progress!)) : null;
  let breakSeconds = 0;
  if (entryBreak) breakSeconds = N;
  else if (templateBreak) {
    if (finite(fs?.breakElapsedSeconds)) breakSeconds = Math.max(0, fs!.breakElapsedSeconds!);
    else if (technique.breakSeconds !== null && D !== null) breakSeconds = Math.max(0, technique.breakSeconds - D);
  }
  let length: number;
  let left: number;
  if (onBreak) {
    length = technique.breakSeconds ?? (D !== null ? D + breakSeconds : breakSeconds);
    left = D ?? Math.max(0, length - breakSeconds);
  } else if (D !== null) {
    length = technique.workSeconds ?? (P !== null && P < 1 ? Math.round(D / (1 - P)) : D);
    left = D;
  } else if (technique.workSeconds) {
    length = technique.workSeconds;
    left = technique.workSeconds - (sessionSeconds % technique.workSeconds);
  } else {
    length = G;
    left = Math.max(0, G - T);
  }
  const rawPct = P !== null ? Math.round(P * 100) : length ? Math.round(((length - left) / length) * 100) : 0;
  const away = s.activityStatus === 'away' && finite(s.idleAnchorMs) ? Math.max(0, Math.floor((nowMs - s.idleAnchorMs) / 1000)) : 0;

  const projectTotals: Record<string, number> = {};
  for (const r of input.todayRecords) {
    if (r.isLive || (entry && r.entryId === entry.id)) continue;
    projectTotals[r.projectId] = (projectTotals[r.projectId] ?? 0) + Math.round(r.duration * 60);
  }
  if (tracking) {
    const key = entry?.project_id || (project.real ? project.id : UNASSIGNED_ID);
    projectTotals[key] = (projectTotals[key] ?? 0) + N;
  }
  const activePct = Math.round(Math.min(100, Math.max(0, finite(s.productivityPercent) ? s.productivityPercent : 0)));
  const name = project.name.length > 16 ? `${project.name.slice(0, 16)}…` : project.name;

  return {
    state: {
      tracking,
      onBreak,
      project,
      projectId: project.id,
      projects: input.activeProjects,
      goalSeconds: G,
      technique,
      notes: input.notes,
      sessionTitle,
      activity: s.activityStatus || 'active',
      entryId: entry?.id ?? null,
      sessionStart: entry?.start_time ?? null,
    },
    counters: {
      sessionSeconds,
      breakSeconds,
      totalSeconds: T,
      goalPct: Math.min(100, Math.round((T / G) * 100)),
      blockSeconds: length,
      blockLeft: left,
      blockPct: Math.min(100, Math.max(0, rawPct)),
      idleToday: whole(s.liveIdleSeconds),
      breakToday: whole(s.liveBreakSeconds),
      activeToday: whole(s.liveProductiveSeconds),
      activePct,
      awaySeconds: away,
      clock: formatClock24(nowMs),
      breakLabel: onBreak ? (left > 0 && (D !== null || technique.breakSeconds !== null) ? `Break · ${mss(left)} left` : 'On a break') : '',
      projectTotals,
      context: { project: name, total: hm(T), activePct, away: awayText(away || 360) },
    },
  };
}
