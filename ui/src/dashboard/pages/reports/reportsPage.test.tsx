// Time reports opened with the range's records already read (by another page)
// while the day's application rows are still being read: the sections are
// drawn once, together with those rows, and stay drawn while another day's
// rows load later.
import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../../../testing/fakeBridge';
import { queryCache } from '../../../kit/data/cache';
import { readReportRecords } from '../../../kit/data/hooks';
import { resolveRange } from '../../../kit/data/ranges';
import { endSharedReads } from '../../../kit/data/sharedReads';
import { instantAtClockMinutes } from '../../../kit/services/clockMinutes';
import { ReadOnlyUserProvider } from '../../../user/ReadOnlyUserProvider';
import { ReportsPage } from './ReportsPage';

// Wednesday 18 March 2026, 15:00 in Berlin.
const TODAY = '2026-03-18';
const YESTERDAY = '2026-03-17';
const at = (day: string, clock: number) => new Date(instantAtClockMinutes(day, clock)).toISOString();

// One finished hour of work a day, from 9:00: an editor's 45 minutes, then a browser's 15.
function entry(id: string, day: string) {
  return {
    id, user_id: 'p1', project_id: null, entry_type: 'work', date_local: day, start_time: at(day, 540), end_time: at(day, 600),
    duration: 3600, productive_time: 3600, idle_time: 0, break_time: 0, is_active: 0, created_at: at(day, 540), updated_at: at(day, 600),
  };
}

function summary(args: Record<string, unknown>) {
  const days = [YESTERDAY, TODAY].filter((d) => d >= String(args.startDate) && d <= String(args.endDate));
  const texts: string[] = ['Editor', 'Browser'];
  const rows: [number, number, number, number, number][] = [];
  const strips: [number, number, number, number][] = [];
  for (const day of days) {
    const session = texts.push(`s-${day}`) - 1;
    rows.push([session, 0, -1, 45, 45], [session, 1, -1, 15, 15]);
    strips.push([session, 540, 60, 0]);
  }
  return {
    entries: days.map((d) => entry(`s-${d}`, d)).reverse(),
    apps: { texts, rows, strips },
    hours: days.map((date) => ({ date, hours: Array.from({ length: 24 }, (_, h) => (h === 9 ? 60 : 0)) })),
  };
}

// A day's segments: the editor until 9:45, then the browser.
function usageRows(day: string) {
  return {
    texts: [`s-${day}`, 'Editor', 'Browser'],
    rows: [
      [0, 1, -1, at(day, 540), at(day, 585), 2700, 2700, 0, 0],
      [0, 2, -1, at(day, 585), at(day, 600), 900, 900, 0, 0],
    ],
  };
}

const Page = () => (
  <ReadOnlyUserProvider user={{ id: 'p1' }}>
    <ReportsPage route="reports" navigate={() => {}} openDrawer={() => {}} openSettings={() => {}} say={() => {}} />
  </ReadOnlyUserProvider>
);

describe('Time reports over records another page read', () => {
  let fake: FakeBridge;
  // Each read of a day's application rows waits here until the test answers it.
  let asked: { day: string; answer: () => void }[];
  beforeEach(async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(instantAtClockMinutes(TODAY, 15 * 60));
    asked = [];
    fake = installFakeBridge('dashboard');
    fake.handlers.set('get_range_summary_local', summary);
    fake.handlers.set('get_usage_rows_local', (args) => new Promise((resolve) => {
      const day = String(args.startDate);
      asked.push({ day, answer: () => resolve(usageRows(day)) });
    }));
    for (const cmd of ['get_projects_local', 'get_clients_local', 'get_workbook_notes_range_local']) fake.handlers.set(cmd, () => []);
    fake.handlers.set('get_app_icons_dir_local', () => '/icons');
    const week = resolveRange('last7', TODAY);
    await readReportRecords({ start: week.start, end: week.end });
  });
  afterEach(() => {
    cleanup();
    endSharedReads();
    queryCache.clear();
    fake.uninstall();
    vi.useRealTimers();
  });

  const page = () => document.querySelector('.nl-reports')!;
  const sections = () => [...page().querySelectorAll('section.nl-card')].map((s) => s.getAttribute('aria-label') ?? s.className.split(' ')[1]);
  const tile = (title: string) => [...page().querySelectorAll('.nl-metric, [class*="metric"]')].find((t) => t.textContent?.startsWith(title))?.textContent ?? '';
  const answer = async (day: string) => {
    await vi.waitFor(() => expect(asked.map((a) => a.day)).toContain(day));
    const read = asked.find((a) => a.day === day)!;
    await act(async () => read.answer());
  };

  it('draws no section before today’s rows are in, then every section and figure at once', async () => {
    render(<Page />);
    await vi.waitFor(() => expect(asked.map((a) => a.day)).toEqual([TODAY]));
    expect(page().getAttribute('aria-busy')).toBe('true');
    expect(page().querySelector('.nl-pending')?.textContent).toBe('Loading this period…');
    expect(page().querySelector('.nl-allocation, .nl-session-log, .nl-timeline')).toBeNull();

    await answer(TODAY);
    expect(page().getAttribute('aria-busy')).toBe('false');
    expect(page().querySelector('.nl-pending')).toBeNull();
    expect(sections()).toEqual(expect.arrayContaining(['Selected period summary', 'nl-allocation', "Today's timeline", 'nl-session-log']));
    expect(tile('Active')).toContain('2h');
    // The timeline names its slot by the rows' first application.
    expect(page().querySelector('.nl-timeline .nl-timeline-title')?.textContent).toBe('Editor');
  });

  it('keeps every section drawn while another day’s rows are read', async () => {
    render(<Page />);
    await answer(TODAY);
    const drawn = sections();
    const column = [...page().querySelectorAll<HTMLButtonElement>('.nl-allocation button')].find((b) => b.getAttribute('aria-label')?.startsWith('Mar 17'));
    expect(column, 'the allocation column of the 17th').toBeTruthy();
    fireEvent.click(column!);
    await vi.waitFor(() => expect(asked.map((a) => a.day)).toContain(YESTERDAY));
    // The day's rows are read: the page says so, and nothing it showed goes away.
    expect(page().getAttribute('aria-busy')).toBe('true');
    expect(page().querySelector('.nl-pending')).toBeNull();
    expect(page().querySelector('.nl-allocation')).not.toBeNull();
    expect(page().querySelector('.nl-session-log')).not.toBeNull();

    await answer(YESTERDAY);
    expect(page().getAttribute('aria-busy')).toBe('false');
    expect(sections()).toEqual(drawn.map((s) => (s === "Today's timeline" ? 'Tuesday 17 Mar' : s)));
  });
});
