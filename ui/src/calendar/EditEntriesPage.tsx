// The calendar's "Edit entries" mode: the workbook for a day picked here.
import { lazy, Suspense } from 'react';
import { Icon } from '../kit/components/icons';
import { DatePicker } from '../kit/controls/DatePicker';
import { currentDayKey } from '../kit/data/ranges';
import { addDaysToKey } from '../kit/services/timeFormat';

// The workbook's code comes with the first visit to this page.
const WorkbookPage = lazy(() => import('./workbook/WorkbookPage').then((m) => ({ default: m.WorkbookPage })));

export interface EditEntriesPageProps {
  day: string;
  setDay: (day: string) => void;
  navigate: (route: string, options?: { replace?: boolean }) => void;
  say: (text: string) => void;
}

export function EditEntriesPage({ day, setDay, navigate, say }: EditEntriesPageProps) {
  const today = currentDayKey();
  const shown = day > today ? today : day;
  const choose = (next: string) => {
    if (next > today) {
      say('Entries can be edited up to today.');
      setDay(today);
    } else setDay(next);
  };
  return (
    <section className="cal-page cal-edit-entries" aria-label="Edit entries">
      <button
        type="button"
        className="cal-link"
        data-mode-landing
        onClick={() => {
          navigate('calendar', { replace: true });
          document.getElementById('page-content')?.scrollTo?.({ top: 0 });
        }}
      >
        <Icon name="arrow-left" size={14} strokeWidth={2} /> Back to calendar
      </button>
      <h1>Edit entries</h1>
      <p>Notes, the timeline and the timesheet, day by day. Saved on this device.</p>
      <div className="cal-toolbar-left">
        <DatePicker value={shown} onChange={choose} label="Day to edit" today={today} />
        <button type="button" aria-label="Previous day" onClick={() => choose(addDaysToKey(shown, -1))}>
          <Icon name="chevron-left" size={16} strokeWidth={2} />
        </button>
        <button type="button" aria-label="Next day" disabled={shown >= today} onClick={() => choose(addDaysToKey(shown, 1))}>
          <Icon name="chevron-right" size={16} strokeWidth={2} />
        </button>
        {shown !== today ? (
          <button type="button" onClick={() => choose(today)}>
            Today
          </button>
        ) : null}
      </div>
      <Suspense fallback={<div className="cal-table-loading" aria-busy="true" aria-label="Loading the workbook" />}>
        <WorkbookPage
          initialDateKey={shown}
          onDateChange={(d) => {
            if (d !== shown) setDay(d);
          }}
        />
      </Suspense>
    </section>
  );
}
