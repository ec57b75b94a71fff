// The calendar page's pure rules: its state, the shown period, which sessions
// pass the filters, the plan items it draws and which empty state it shows.
import { addDaysToKey, weekdayIndex } from '../kit/services/timeFormat';
import { currentDayKey } from '../kit/data/ranges';
import type { PlanBlockView, TaskView } from '../kit/data/planWrappers';
import { UNASSIGNED_PROJECT, type ProjectView } from '../kit/data/viewModels';
import type { CalendarSession } from '../kit/timeline/noteSlices';
import type { SessionRecord } from '../kit/data/sessionRecord';

export const CALENDAR_VIEWS = ['Day', 'Week', 'List', 'Board'] as const;
export type CalendarViewName = (typeof CALENDAR_VIEWS)[number];

export interface CalendarState {
  view: CalendarViewName;
  date: string;
  project: string;
  query: string;
  filtersOpen: boolean;
  planOpen: boolean;
}

export const initialCalendarState = (today: string = currentDayKey()): CalendarState => ({
  view: 'Day',
  date: today,
  project: 'all',
  query: '',
  filtersOpen: false,
  planOpen: false,
});

export function weekOf(date: string): string[] {
  const start = addDaysToKey(date, -weekdayIndex(date));
  return Array.from({ length: 7 }, (_, i) => addDaysToKey(start, i));
}

/** The days a view shows: the week in Week, else the selected day. */
export const shownDays = (state: Pick<CalendarState, 'view' | 'date'>) => (state.view === 'Week' ? weekOf(state.date) : [state.date]);

export interface PlanItem extends PlanBlockView {
  feedId: null;
  externalId: null;
  task?: TaskView;
}

/** Calendar blocks plus the tasks that have a day and a time. */
export function planItems(blocks: readonly PlanBlockView[], tasks: readonly TaskView[]): PlanItem[] {
  const fromBlocks = blocks.filter((b) => b.source === 'calendar').map((b) => ({ ...b, feedId: null, externalId: null }));
  const fromTasks = tasks
    .filter((t) => t.plannedDate && t.startTime && t.endTime)
    .map(
      (t): PlanItem => ({
        id: t.id,
        projectId: t.projectId,
        title: t.title,
        startTime: t.startTime as string,
        endTime: t.endTime as string,
        source: 'vantory',
        feedId: null,
        externalId: null,
        createdAt: t.createdAt,
        updatedAt: t.updatedAt,
        tasks: [],
        task: t,
      }),
    );
  return [...fromBlocks, ...fromTasks];
}

export function matchesQuery(s: Pick<CalendarSession, 'title' | 'projectName' | 'apps' | 'notes'>, query: string): boolean {
  const q = query.trim().toLowerCase();
  if (!q) return true;
  const text = [s.title, s.projectName, ...s.apps.map((a) => `${a.id} ${a.name}`), ...s.notes.map((n) => String(n.note.text ?? n.note.body ?? ''))].join(' ').toLowerCase();
  return text.includes(q);
}

export function filterSessions<S extends CalendarSession>(sessions: readonly S[], state: CalendarState): S[] {
  const days = new Set(shownDays(state));
  return sessions.filter((s) => days.has(s.date) && (state.project === 'all' || s.projectId === state.project) && matchesQuery(s, state.query));
}

export function projectFilterOptions(projects: readonly ProjectView[], sessions: readonly SessionRecord[]): ProjectView[] {
  const used = new Set(sessions.map((s) => s.projectId));
  return [...projects.filter((p) => p.appStatus === 'active' || used.has(p.id)), UNASSIGNED_PROJECT];
}

export function defaultProjectOf(
  tracking: { tracking: boolean; projectId: string; real: boolean },
  sessions: readonly SessionRecord[],
  isReal: (id: string) => boolean,
  active: readonly ProjectView[],
): string | null {
  if (tracking.tracking && tracking.real) return tracking.projectId;
  const latest = [...sessions].sort((a, b) => b.startMs - a.startMs).find((s) => isReal(s.projectId));
  if (latest) return latest.projectId;
  return active[0]?.id ?? null;
}

export interface EmptyState {
  heading: string;
  text: string;
  actions: ('back' | 'start' | 'clear')[];
}

export function emptyStateOf(o: {
  week: boolean;
  date: string;
  today: string;
  days: readonly string[];
  periodSessions: number;
  filtered: number;
  hidden: number;
  tracking: boolean;
}): EmptyState {
  if (o.filtered > 0 && o.hidden === o.filtered) {
    return { heading: 'Only sessions under a minute', text: `${o.hidden} ${o.hidden === 1 ? 'session' : 'sessions'} under a minute: too short to draw, still counted in the total.`, actions: [] };
  }
  if (o.periodSessions === 0) {
    const future = o.days[0] > o.today;
    if (future) return { heading: o.week ? 'This week hasn’t started yet' : 'This day hasn’t happened yet', text: 'Its sessions appear here once you track them.', actions: ['back'] };
    const heading = o.week ? 'Nothing tracked this week' : 'Nothing tracked on this day';
    if (o.days.includes(o.today)) {
      const actions: EmptyState['actions'] = o.tracking ? [] : ['start'];
      if (o.date !== o.today) actions.push('back');
      return { heading, text: 'Light the candle and your sessions appear here, as they happen.', actions };
    }
    return { heading, text: 'Pick another date, or go back to today.', actions: ['back'] };
  }
  return { heading: 'No matching sessions', text: 'Try another app, session name or project.', actions: ['clear'] };
}
