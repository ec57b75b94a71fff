// The calendar routes of the dashboard: the calendar itself, its "Edit
// entries" mode (the workbook) and the board. The calendar's state lives here,
// outside the page, so it survives switching to the workbook and back.
import { useSyncExternalStore } from 'react';
import { createStore } from '../data/store';
import type { PageProps } from '../nav/drawerRequest';
import { initialCalendarState, type CalendarState } from './calendarModel';
import { CalendarView } from './CalendarView';
import { TasksPanel } from './tasks/TasksPanel';
import { EditEntriesPage } from './EditEntriesPage';
import './calendar.css';

const calendarState = createStore<CalendarState>(initialCalendarState());
const setCalendarState = (update: (s: CalendarState) => CalendarState) => calendarState.set(update(calendarState.get()));

export function CalendarPage({ route, navigate, openDrawer, say }: PageProps) {
  const state = useSyncExternalStore(calendarState.subscribe, calendarState.get);
  if (route === 'calendar/edit') {
    return <EditEntriesPage day={state.date} setDay={(date) => setCalendarState((s) => (s.date === date ? s : { ...s, date }))} navigate={navigate} say={say} />;
  }
  return <CalendarView state={state} setState={setCalendarState} openDrawer={openDrawer} say={say} onEditEntries={() => navigate('calendar/edit')} onOpenDashboard={() => navigate('dashboard')} />;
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

