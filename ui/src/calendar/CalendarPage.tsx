// The calendar routes of the dashboard: the calendar itself, its "Edit
// entries" mode (the workbook) and the board. The calendar's state lives in
// the route, so it carries over between the two modes (a replace navigation
// keeps the route mounted) and is gone when the page mounts again.
import { useCallback, useEffect, useRef, useState } from 'react';
import type { PageProps } from '../kit/nav/drawerRequest';
import { focusShown } from '../kit/services/inputModality';
import { initialCalendarState, type CalendarState } from './calendarModel';
import { CalendarView } from './CalendarView';
import { TasksPanel } from './tasks/TasksPanel';
import { EditEntriesPage } from './EditEntriesPage';
import './calendar.css';

const toTop = () => document.getElementById('page-content')?.scrollTo({ top: 0 });

// Switching between the calendar and "Edit entries" removes the button that was pressed; the
// keyboard lands on the other mode's switch back ("Back to calendar" / "Edit entries") instead
// of the document body.
function useModeLanding(route: string, navigate: PageProps['navigate']) {
  const switched = useRef(false);
  useEffect(() => {
    if (!switched.current) return;
    switched.current = false;
    const active = document.activeElement;
    if (!active || active === document.body || !active.isConnected) focusShown(document.querySelector<HTMLElement>('[data-mode-landing]'));
  }, [route]);
  return useCallback<PageProps['navigate']>(
    (next, options) => {
      switched.current = true;
      navigate(next, options);
    },
    [navigate],
  );
}

export function CalendarPage({ route, navigate, openDrawer, say }: PageProps) {
  const [state, setState] = useState<CalendarState>(() => initialCalendarState());
  const setCalendarState = useCallback((update: (s: CalendarState) => CalendarState) => setState(update), []);
  const switchMode = useModeLanding(route, navigate);
  if (route === 'calendar/edit') {
    return <EditEntriesPage day={state.date} setDay={(date) => setCalendarState((s) => (s.date === date ? s : { ...s, date }))} navigate={switchMode} say={say} />;
  }
  return <CalendarView state={state} setState={setCalendarState} openDrawer={openDrawer} say={say} onEditEntries={() => {
        switchMode('calendar/edit', { replace: true });
        toTop();
      }} onOpenDashboard={() => navigate('dashboard')} />;
}

/** The dashboard's "board" page: the tasks panel with the dashboard's toast. */
export function BoardPage({ say }: PageProps) {
  return (
    <section className="cal-page" aria-label="Tasks">
      <h1>Tasks</h1>
      <TasksPanel say={say} />
    </section>
  );
}

