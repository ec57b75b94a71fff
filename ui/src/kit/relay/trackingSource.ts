// What the dashboard reads of the tracker window: its live snapshot as the
// window's tracking context mirrors it. The frame depends on this shape only,
// so tests drive it from a fake and the tracker window's context adapts to it.

export interface TrackedEntry {
  id: string;
  project_id?: string | null;
  entry_type?: string;
  start_time?: string;
  note?: string | null;
}

export interface TrackedProject {
  id: string;
  name: string;
  color?: string;
  status?: string;
  [key: string]: unknown;
}

export interface FocusTemplate {
  id: string;
  name: string;
  color?: string;
  workMinutes?: number | null;
  breakMinutes?: number | null;
}

export interface FocusSessionInfo {
  isActive?: boolean;
  sessionState?: string;
  sessionSeconds?: number;
  blockCountdownSeconds?: number;
  progress?: number;
  breakElapsedSeconds?: number;
  workDurationSeconds?: number | null;
  breakDurationSeconds?: number | null;
  templateId?: string;
  templateName?: string;
  templateColor?: string;
}

export interface TrackingSnapshot {
  isTracking: boolean;
  currentEntry: TrackedEntry | null;
  activeProjectId: string | null;
  activeProject: TrackedProject | null;
  projects: TrackedProject[];
  activityStatus: string;
  dailyGoalHours?: number;
  /** Seconds of the running entry. */
  liveSessionSeconds: number;
  /** Seconds tracked today, the running entry included. */
  todayTotalSeconds: number;
  liveIdleSeconds: number;
  liveBreakSeconds: number;
  liveProductiveSeconds: number;
  productivityPercent: number;
  /** When the user went away (epoch ms), while away. */
  idleAnchorMs?: number | null;
  templateBreakActive?: boolean;
  focusSession?: FocusSessionInfo | null;
  template?: FocusTemplate | null;
  lastContextSwitchApp?: string | null;
}

export interface TrackingSource {
  get(): TrackingSnapshot;
  subscribe(listener: () => void): () => void;
  /** Asks the tracker window's list of projects again. */
  refreshProjects(): Promise<void>;
  /** Makes a listed project the context's active one. */
  syncActiveProject(project: TrackedProject): void;
}

export const IDLE_SNAPSHOT: TrackingSnapshot = {
  isTracking: false,
  currentEntry: null,
  activeProjectId: null,
  activeProject: null,
  projects: [],
  activityStatus: 'active',
  liveSessionSeconds: 0,
  todayTotalSeconds: 0,
  liveIdleSeconds: 0,
  liveBreakSeconds: 0,
  liveProductiveSeconds: 0,
  productivityPercent: 0,
};

/** A source that never tracks: outside the shell and until the tracker's context is wired in. */
export function idleTrackingSource(): TrackingSource {
  return {
    get: () => IDLE_SNAPSHOT,
    subscribe: () => () => {},
    refreshProjects: async () => {},
    syncActiveProject: () => {},
  };
}
