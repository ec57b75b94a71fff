// The calendar page: a day or a week of tracked sessions on the time grid with
// the plan under them, the List table and the Board of tasks.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { Funnel } from 'lucide-react';
import { Icon } from '../kit/components/icons';
import { DatePicker } from '../kit/controls/DatePicker';
import { Tooltip } from '../kit/controls/Tooltip';
import { exportCsv } from '../kit/export/sessionsCsv';
import { useNotes, useProjects, usePlanBlocks, useReportRecords, useTasks, useTimeFormat, useViewer } from '../kit/data/hooks';
import { currentDayKey, formatDayLabel, formatMinutesShort } from '../kit/data/ranges';
import { isRealProject } from '../kit/data/viewModels';
import { attachNotesToSessions } from '../kit/timeline/noteSpans';
import { decorateSessions, type CalendarSession } from '../kit/timeline/noteSlices';
import { splitVisibleSessions } from '../kit/timeline/geometry';
import { useDashboardSelector } from '../kit/data/useDashboard';
import { start as startTracking } from '../kit/data/dashboardActions';
import { clockMinutesOfDay } from '../kit/services/clockMinutes';
import { formatDateLabel } from '../kit/services/dateLabels';
import { addDaysToKey } from '../kit/services/timeFormat';
import { workWindowForDay } from '../kit/services/workWindow';
import { CALENDAR_VIEWS, defaultProjectOf, emptyStateOf, filterSessions, planItems, projectFilterOptions, shownDays, weekOf, type CalendarState } from './calendarModel';
import { CalendarGrid, type DayLane } from './grid/CalendarGrid';
import { gridFrame, type WorkWindow } from './grid/gridLayout';
import { planWrites, type EditorTarget, type PlanApi } from './plan/planApi';
import { PlanEditor } from './plan/PlanEditor';
import { itemsOfDay, planSpans, plannedMinutesOfDay } from './plan/planRange';
import { PlanPreviewPanel } from './PlanPreviewPanel';
import { SessionTable } from './SessionTable';
import { TasksPanel } from './tasks/TasksPanel';

export interface CalendarViewProps {
  state: CalendarState;
  setState: (update: (s: CalendarState) => CalendarState) => void;
  openDrawer: (request: { kind: string; value?: unknown }) => void;
  say: (text: string) => void;
  onEditEntries: () => void;
  onOpenDashboard?: () => void;
}

const selectTracking = (s: { tracking: boolean; projectId: string; project: { real: boolean } }) => `${s.tracking ? 1 : 0}|${s.projectId}|${s.project.real ? 1 : 0}`;

export function CalendarView({ state, setState, openDrawer, say, onEditEntries, onOpenDashboard }: CalendarViewProps) {
  const today = currentDayKey();
  const week = weekOf(state.date);
  const range = useMemo(() => ({ start: week[0], end: week[6] }), [week[0], week[6]]); // eslint-disable-line react-hooks/exhaustive-deps -- the week's two ends are its identity
  const notesRange = useMemo(() => ({ start: week[0], end: addDaysToKey(week[6], 1) }), [week]);
  // The week's sessions from the store's summaries of its days (applications and strips folded
  // there), not every usage row of the week.
  const records = useReportRecords(range);
  const notesQuery = useNotes(notesRange);
  const { notes } = notesQuery;
  const projects = useProjects();
  const viewer = useViewer();
  const timeFormat = useTimeFormat();
  const planBlocks = usePlanBlocks(range);
  const tasks = useTasks();
  const trackingKey = useDashboardSelector(selectTracking);
  const [trackingOn, trackedProject, trackedReal] = trackingKey.split('|');
  const tracking = trackingOn === '1';
  const [exporting, setExporting] = useState(false);
  const [editor, setEditor] = useState<EditorTarget | null>(null);

  // Refresh once on mount unless a load is already running.
  const mounted = useRef(false);
  const refreshRecords = records.refresh;
  const refreshNotes = notesQuery.refresh;
  const recordsReading = records.reading;
  // Notes too: a note moved on the workbook page while this view was not
  // mounted is otherwise drawn in the session it left until the next notice.
  useEffect(() => {
    if (mounted.current) return;
    mounted.current = true;
    if (!recordsReading) {
      void refreshRecords().catch(() => {});
      void refreshNotes().catch(() => {});
    }
  }, [recordsReading, refreshRecords, refreshNotes]);

  const user = viewer.user as Record<string, unknown> | null;
  const spans = useMemo(() => attachNotesToSessions(notes, records.records, { checkInIntervalMin: user?.project_check_in_interval_minutes ?? null }), [notes, records.records, user]);
  const sessions = useMemo(() => decorateSessions(records.records, (id) => projects.byId(id), spans, (r) => clockMinutesOfDay(r.startMs, r.date)), [records.records, projects, spans]);
  const days = shownDays(state);
  const periodSessions = sessions.filter((s) => days.includes(s.date));
  const filtered = filterSessions(sessions, state);
  const { visible, hidden } = splitVisibleSessions(filtered);
  const total = filtered.reduce((sum, s) => sum + s.duration, 0);
  const items = useMemo(() => planItems(planBlocks.blocks, tasks.tasks), [planBlocks.blocks, tasks.tasks]);
  const planned = days.reduce((sum, d) => sum + plannedMinutesOfDay(items, d), 0);

  const frame = useMemo(() => {
    const drawn = splitVisibleSessions(periodSessions).visible.map((s) => ({ startMinute: (s as CalendarSession).startMinute, wallMinutes: (s as CalendarSession).wallMinutes }));
    const windows = days.map((d) => workWindowForDay(user?.work_schedule, d)).filter((w): w is WorkWindow => !!w);
    return gridFrame([...drawn, ...days.flatMap((d) => planSpans(items, d))], windows);
  }, [periodSessions, days, user, items]);

  const tasksRef = useRef(tasks.tasks);
  tasksRef.current = tasks.tasks;
  const defaultProjectId = defaultProjectOf({ tracking, projectId: trackedProject, real: trackedReal === '1' }, records.records, isRealProject, projects.active);
  const defaultRef = useRef(defaultProjectId);
  defaultRef.current = defaultProjectId;
  const writes = useMemo(() => planWrites(() => defaultRef.current, () => tasksRef.current), []);
  const refreshBlocks = planBlocks.refresh;
  const refreshTasks = tasks.refresh;
  const refresh = useCallback(() => Promise.all([refreshBlocks(), refreshTasks()]), [refreshBlocks, refreshTasks]);
  const plan: PlanApi = useMemo(
    () => ({ blocks: items, projects: projects.active, projectOf: projects.byId, defaultProjectId, timeFormat, refresh, say, editor, setEditor, ...writes }),
    [items, projects.active, projects.byId, defaultProjectId, timeFormat, refresh, say, editor, writes],
  );

  const lanes: DayLane[] = days.map((d) => ({ kind: 'day', key: d, date: d, sessions: filtered.filter((s) => s.date === d) }));
  const set = (patch: Partial<CalendarState>) => setState((s) => ({ ...s, ...patch }));
  const unit = state.view === 'Week' ? 'week' : 'day';
  const step = state.view === 'Week' ? 7 : 1;
  const filterSet = state.query.trim() !== '' || state.project !== 'all';
  const firstLoad = records.loading && records.records.length === 0 && !records.error;
  const current = days.includes(today);
  const future = days[0] > today;
  const hasPlan = days.some((d) => itemsOfDay(items, d).length > 0);
  const gridWanted = (state.view === 'Day' || state.view === 'Week') && (current || future || hasPlan);
  const isWeek = state.view === 'Week';

  const doExport = async () => {
    if (exporting || filtered.length === 0) return;
    setExporting(true);
    try {
      const result = await exportCsv(filtered, `vantory-sessions-${isWeek ? week[0] : state.date}.csv`);
      if (result.ok) say(`Exported ${filtered.length} ${filtered.length === 1 ? 'session' : 'sessions'}`);
      else if (!result.cancelled) say('The export could not be saved');
    } finally {
      setExporting(false);
    }
  };

  const empty = emptyStateOf({ week: isWeek, date: state.date, today, days, periodSessions: periodSessions.length, filtered: filtered.length, hidden: hidden.length, tracking });
  const emptyActions = {
    back: () => set({ date: today, query: '', project: 'all' }),
    start: () => void startTracking(),
    clear: () => set({ query: '', project: 'all' }),
  };
  const ACTION_LABEL = { back: 'Back to today', start: 'Start tracking', clear: 'Clear filters' };

  let body;
  if (state.view === 'Board') body = <TasksPanel project={state.project} say={say} />;
  else if (firstLoad) {
    body =
      state.view === 'List' ? (
        <div className="cal-table-loading" aria-busy="true" aria-label="Loading your sessions" />
      ) : (
        <CalendarGrid lanes={isWeek ? lanes : []} loading window={frame} date={state.date} today={today} open={openDrawer} week={isWeek} onDate={(d) => set({ date: d, view: 'Day' })} plan={plan} timeFormat={timeFormat} />
      );
  } else if (records.error && records.records.length === 0) {
    body = (
      <div role="alert" className="cal-error">
        <h2>Your sessions could not be read</h2>
        <p>They are safe on this device. Try again in a moment.</p>
        <button type="button" onClick={() => void refreshRecords().catch(() => {})}>
          Try again
        </button>
      </div>
    );
  } else if (visible.length === 0 && !gridWanted) {
    body = (
      <div className="cal-empty">
        <h2>{empty.heading}</h2>
        <p>{empty.text}</p>
        {empty.actions.map((a) => (
          <button key={a} type="button" onClick={emptyActions[a]}>
            {ACTION_LABEL[a]}
          </button>
        ))}
      </div>
    );
  } else if (state.view === 'List') body = <SessionTable sessions={filtered} open={(s) => openDrawer({ kind: 'session', value: s })} timeFormat={timeFormat} spans={spans} />;
  else body = <CalendarGrid lanes={lanes} window={frame} date={state.date} today={today} open={openDrawer} week={isWeek} onDate={(d) => set({ date: d, view: 'Day' })} plan={plan} lens="both" timeFormat={timeFormat} spans={spans} />;

  const options = projectFilterOptions(projects.projects, sessions);
  return (
    <section className="cal-page" aria-label="Calendar timesheet">
      <header className="cal-heading">
        <div>
          <h1>Calendar</h1>
          <p>
            Your tasks, each filling with what you tracked in it. Drag a task onto the day to give it a time.{' '}
            {onOpenDashboard ? (
              <>
                The app-by-app minutes are in{' '}
                <button type="button" className="cal-link" onClick={onOpenDashboard}>
                  Today’s timeline
                </button>{' '}
                on the Dashboard.
              </>
            ) : (
              'The app-by-app minutes are in Today’s timeline on the Dashboard.'
            )}
          </p>
        </div>
        <div className="cal-heading-actions">
          <Tooltip label="Edit notes and entries in the Workbook">
            <button type="button" onClick={onEditEntries} data-mode-landing>
              Edit entries
            </button>
          </Tooltip>
          <button type="button" aria-pressed={state.planOpen} onClick={() => set({ planOpen: !state.planOpen })}>
            Your plan
          </button>
        </div>
      </header>
      <div className="cal-toolbar">
        <div className="cal-toolbar-left">
          <DatePicker value={state.date} onChange={(d) => set({ date: d })} label="Calendar date" today={today}>
            {isWeek ? `${formatDayLabel(week[0])} – ${formatDayLabel(week[6])}` : undefined}
          </DatePicker>
          <button type="button" aria-label={`Previous ${unit}`} onClick={() => set({ date: addDaysToKey(state.date, -step) })}>
            <Icon name="chevron-left" size={16} strokeWidth={2} />
          </button>
          <button type="button" aria-label={`Next ${unit}`} onClick={() => set({ date: addDaysToKey(state.date, step) })}>
            <Icon name="chevron-right" size={16} strokeWidth={2} />
          </button>
          {state.date !== today ? (
            <button type="button" onClick={() => set({ date: today })}>
              Today
            </button>
          ) : null}
        </div>
        <div className="cal-toolbar-right">
          <div role="group" aria-label="Calendar view" className="cal-views">
            {CALENDAR_VIEWS.map((v) => (
              <button key={v} type="button" aria-pressed={state.view === v} onClick={() => set({ view: v })}>
                {v}
              </button>
            ))}
          </div>
          <Tooltip label={state.filtersOpen ? 'Hide filters' : 'Filter the calendar'}>
            <button type="button" aria-label="Filter calendar" aria-pressed={state.filtersOpen} onClick={() => set({ filtersOpen: !state.filtersOpen })}>
              <Funnel size={16} aria-hidden />
              {filterSet ? <span className="cal-dot" aria-hidden /> : null}
            </button>
          </Tooltip>
          <Tooltip label="Export as CSV">
            <button type="button" aria-label="Export calendar" disabled={filtered.length === 0 || exporting} onClick={() => void doExport()}>
              <Icon name="download" size={16} strokeWidth={2} />
            </button>
          </Tooltip>
        </div>
      </div>
      {state.filtersOpen ? (
        <div className="cal-filters">
          <input type="search" aria-label="Search calendar sessions" placeholder="Find a session, note or app" value={state.query} onChange={(e) => set({ query: e.target.value })} />
          <div role="group" aria-label="Calendar project filter">
            <button type="button" aria-pressed={state.project === 'all'} onClick={() => set({ project: 'all' })}>
              All projects
            </button>
            {options.map((p) => (
              <button key={p.id} type="button" aria-pressed={state.project === p.id} onClick={() => set({ project: p.id })}>
                {p.name}
              </button>
            ))}
          </div>
          {filterSet ? (
            <button type="button" onClick={() => set({ query: '', project: 'all' })}>
              Clear
            </button>
          ) : null}
        </div>
      ) : null}
      {state.view !== 'Board' ? (
        <div className="cal-context">
          <span>
            {firstLoad
              ? 'Reading your sessions…'
              : `${formatMinutesShort(total)} tracked · ${visible.length} ${visible.length === 1 ? 'session' : 'sessions'}${hidden.length ? ` · ${hidden.length} under a minute, not drawn` : ''}${state.view !== 'List' && planned > 0 ? ` · ${formatMinutesShort(planned)} planned` : ''}`}
          </span>
          <span>{isWeek ? 'Your week, at a glance' : state.date === today ? 'Today’s sessions' : formatDateLabel(state.date, 'en-GB', { weekday: 'long', day: 'numeric', month: 'long' })}</span>
        </div>
      ) : null}
      <div className="cal-main">
        <div className="cal-body">{body}</div>
        {state.planOpen ? <PlanPreviewPanel date={state.date} today={today} close={() => set({ planOpen: false })} /> : null}
      </div>
      {state.view === 'Day' || state.view === 'Week' ? <PlanEditor plan={plan} /> : null}
      {state.view !== 'Board' ? (
        <footer className="cal-legend">
          {state.view !== 'List' ? <span className="is-planned">Planned</span> : null}
          <span className="is-active">Active</span>
          <span className="is-idle">Idle</span>
          <span className="is-break">Break</span>
          <span>Your plan and your tracked sessions · Local time</span>
        </footer>
      ) : null}
    </section>
  );
}
