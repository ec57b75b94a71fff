// The two stores every dashboard page reads: the tracking state mirrored from
// the tracker window, and the live counters. Each tells its
// readers only of a value that differs (one level down: the technique, the
// project are made again for every snapshot).
import { createStore, nestedEqual } from './store';
import { UNASSIGNED_ID, UNASSIGNED_PROJECT, type ProjectView } from './viewModels';

export interface Technique {
  id: string;
  name: string;
  label: string;
  workSeconds: number | null;
  breakSeconds: number | null;
  color: string;
}

export interface NotificationItem {
  id: string;
  kind: string;
  icon?: string;
  title: string;
  body?: string;
  time: string;
  unread: boolean;
}

export interface NoteView {
  id: string;
  text: string;
  time: string;
  date: string;
  project: string;
  projectId: string | null;
  source: 'check_in' | 'note';
  timeEntryId: string | null;
  noteTime: string;
}

export interface DashboardState {
  tracking: boolean;
  onBreak: boolean;
  project: ProjectView;
  projectId: string;
  projects: ProjectView[];
  goalSeconds: number;
  technique: Technique;
  notes: NoteView[];
  notifications: NotificationItem[];
  thread: unknown[];
  unread: number;
  toast: string;
  sessionTitle: string;
  activity: string;
  entryId: string | null;
  sessionStart: string | null;
  bubble: null;
  surface: null;
  chime: boolean;
  heard: number;
}

export interface LiveCounters {
  sessionSeconds: number;
  breakSeconds: number;
  totalSeconds: number;
  goalPct: number;
  blockSeconds: number;
  blockLeft: number;
  blockPct: number;
  idleToday: number;
  breakToday: number;
  activeToday: number;
  activePct: number;
  awaySeconds: number;
  clock: string;
  breakLabel: string;
  projectTotals: Record<string, number>;
  context: { project: string; total: string; activePct: number; away: string };
}

export const FREEFORM: Technique = { id: 'custom', name: 'Freeform', label: 'Freeform', workSeconds: null, breakSeconds: null, color: '#c77d4c' };

export const initialDashboardState = (): DashboardState => ({
  tracking: false,
  onBreak: false,
  project: UNASSIGNED_PROJECT,
  projectId: UNASSIGNED_ID,
  projects: [],
  goalSeconds: 28_800,
  technique: FREEFORM,
  notes: [],
  notifications: [],
  thread: [],
  unread: 0,
  toast: '',
  sessionTitle: 'Untitled session',
  activity: 'active',
  entryId: null,
  sessionStart: null,
  bubble: null,
  surface: null,
  chime: false,
  heard: 0,
});

export const initialLiveCounters = (): LiveCounters => ({
  sessionSeconds: 0,
  breakSeconds: 0,
  totalSeconds: 0,
  goalPct: 0,
  blockSeconds: 0,
  blockLeft: 0,
  blockPct: 0,
  idleToday: 0,
  breakToday: 0,
  activeToday: 0,
  activePct: 0,
  awaySeconds: 0,
  clock: '00:00',
  breakLabel: '',
  projectTotals: {},
  context: { project: '', total: '0m', activePct: 0, away: '0m' },
});

export const dashboardState = createStore<DashboardState>(initialDashboardState(), nestedEqual);
export const liveCounters = createStore<LiveCounters>(initialLiveCounters(), nestedEqual);

export function resetDashboardStores(): void {
  dashboardState.set(initialDashboardState());
  liveCounters.set(initialLiveCounters());
}
