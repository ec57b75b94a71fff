import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { setClientsCache, toProjectView, UNASSIGNED_PROJECT, type ClientView } from '../../kit/data/viewModels';
import type { AppEntry, SessionAppFold, TimeEntry } from '../../kit/data/records';
import { entriesToSessions } from '../../kit/data/sessionAdapter';
import type { SessionRecord } from '../../kit/data/sessionRecord';
import { setProjectsCache } from '../../kit/data/viewModels';
import { ReadOnlyUserProvider } from '../../user/ReadOnlyUserProvider';
import { ClientsList } from '../clients/ClientsList';
import { ProjectsList, visibleProjects } from './ProjectsList';

afterEach(cleanup);

const clients: ClientView[] = setClientsCache([
  { id: 'c1', user_id: 'u', name: 'Acme', default_rate: 85, status: 'active' },
  { id: 'c2', user_id: 'u', name: 'Globex', default_rate: null, status: 'archived' },
]);
const row = (id: string, name: string, status: string, client_id: string | null = null) =>
  toProjectView({ id, user_id: 'u', name, status, client_id, billing_method: 'none', created_at: '2026-01-01T00:00:00Z', archived_at: status === 'active' ? null : '2026-02-01T00:00:00Z' });
const projects = [row('p1', 'Website', 'active', 'c1'), row('p2', 'Studio', 'active'), row('p3', 'Brochure', 'completed', 'c1'), row('p4', 'Old site', 'archived', 'c2'), UNASSIGNED_PROJECT];
const ids = (list: readonly { id: string }[]) => list.map((p) => p.id);

describe('which projects the Projects tab lists', () => {
  it.each([
    ['active, all clients: Unassigned last though it has no time', 'active', 'all', '', ['p1', 'p2', 'unassigned']],
    ['"No client" keeps Unassigned', 'active', 'none', '', ['p2', 'unassigned']],
    ['one client', 'active', 'c1', '', ['p1']],
    ['a completed project counts as archived', 'archived', 'all', '', ['p3', 'p4']],
    ['a filter on a client that has gone counts as all clients', 'active', 'c-deleted', '', ['p1', 'p2', 'unassigned']],
    ['search reads the client name, trimmed and in any case', 'archived', 'all', '  ACME ', ['p3']],
    ['search that matches nothing', 'archived', 'all', 'zzz', []],
  ] as const)('%s', (_, status, filter, search, expected) => {
    expect(ids(visibleProjects(projects, clients, status, filter, search))).toEqual(expected);
  });
});

const range = { start: '2026-03-01', end: '2026-03-07' };
const list = (items = projects) => render(<ProjectsList range={range} records={[]} projects={items} clients={clients} onProject={() => {}} fresh={null} currency="USD" />);
const count = () => document.querySelector('.pr-count')?.textContent;
const segment = (name: string) => fireEvent.click(screen.getByRole('button', { name }));

describe('the Projects tab on screen', () => {
  it('counts rows without Unassigned, which stays under Active only', () => {
    list();
    expect(count()).toBe('2 projects');
    expect(screen.getByRole('button', { name: 'Open Unassigned' })).toBeTruthy();
    segment('Archived');
    expect(count()).toBe('2 projects');
    expect(screen.queryByRole('button', { name: 'Open Unassigned' })).toBeNull();
  });

  it('an empty archive says "Nothing archived"; a search that finds nothing offers to clear the filters', () => {
    list(projects.filter((p) => p.status !== 'Archived'));
    segment('Archived');
    expect(screen.getByRole('heading', { name: 'Nothing archived' })).toBeTruthy();
    expect(screen.getByText('Archived projects keep every hour and leave the pickers.')).toBeTruthy();
    expect(count()).toBe('0 projects');

    fireEvent.change(screen.getByRole('textbox', { name: 'Search projects' }), { target: { value: 'zzz' } });
    const empty = screen.getByRole('heading', { name: 'No projects found' }).parentElement!;
    expect(within(empty).getByText('Try another name or a different client.')).toBeTruthy();
    fireEvent.click(within(empty).getByRole('button', { name: 'Clear filters' }));
    expect((screen.getByRole('textbox', { name: 'Search projects' }) as HTMLInputElement).value).toBe('');
    expect(screen.getByRole('heading', { name: 'Nothing archived' })).toBeTruthy();
  });

  it('the clear button empties the search and leaves with it', () => {
    list();
    const search = screen.getByRole('textbox', { name: 'Search projects' }) as HTMLInputElement;
    expect(screen.queryByRole('button', { name: 'Clear project search' })).toBeNull();
    fireEvent.change(search, { target: { value: 'web' } });
    expect(count()).toBe('1 project');
    fireEvent.click(screen.getByRole('button', { name: 'Clear project search' }));
    expect(search.value).toBe('');
    expect(screen.queryByRole('button', { name: 'Clear project search' })).toBeNull();
    expect(count()).toBe('2 projects');
  });
});

describe('the Projects and Clients tabs from the summary of a range', () => {
  const at = (day: string, clock: string) => `2026-03-0${day}T${clock}:00.000Z`;
  const entry = (id: string, project: string | null, day: string, from: string, to: string, s: { duration: number; productive: number; idle: number }): TimeEntry => ({
    id, user_id: 'u', ...(project ? { project_id: project } : {}), entry_type: 'work', start_time: at(day, from), end_time: at(day, to), duration: s.duration,
    productive_time: s.productive, idle_time: s.idle, break_time: 0, is_active: false, context_switches_count: 0,
    created_at: at(day, from), updated_at: at(day, to), synced: 0, sync_version: 1,
  });
  const app = (entryId: string, name: string, start: string, duration: number, productive: number, iconKey?: string): AppEntry => ({
    id: `${entryId}-${name}-${start}`, user_id: 'u', time_entry_id: entryId, app_name: name, start_time: start, duration,
    productive_time: productive, idle_time: duration - productive, break_time: 0, ...(iconKey ? { icon_key: iconKey } : {}),
  } as AppEntry);
  const entries = [
    entry('e1', 'w1', '2', '09:00', '10:00', { duration: 3600, productive: 3000, idle: 600 }),
    entry('e2', null, '3', '11:00', '11:30', { duration: 1800, productive: 1800, idle: 0 }),
    entry('e3', 'w2', '4', '13:00', '13:45', { duration: 2700, productive: 2400, idle: 300 }),
  ];
  const rows = [
    app('e1', 'code', at('2', '09:00'), 1500, 1500),
    app('e1', 'firefox', at('2', '09:25'), 900, 600, 'ff'),
    app('e1', 'code', at('2', '09:40'), 1200, 900),
    app('e2', 'slack', at('3', '11:00'), 1800, 1800),
    app('e3', 'firefox', at('4', '13:00'), 2700, 2400, 'ff'),
  ];
  // What the store answers for these rows: one fold per session and application name.
  const folds = new Map<string, SessionAppFold[]>();
  for (const r of rows) {
    const list = folds.get(r.time_entry_id) ?? [];
    const fold = list.find((f) => f.app_name === r.app_name);
    if (fold) {
      fold.minutes += r.productive_time / 60;
      fold.tracked += r.duration / 60;
    } else list.push({ app_name: r.app_name, ...(r.icon_key ? { icon_key: r.icon_key } : {}), minutes: r.productive_time / 60, tracked: r.duration / 60 });
    folds.set(r.time_entry_id, list);
  }
  const own = [
    { id: 'w1', user_id: 'u', name: 'Website', status: 'active', client_id: 'c1', billing_method: 'hourly', rate: 80, created_at: '2026-01-01T00:00:00Z' },
    { id: 'w2', user_id: 'u', name: 'Logo', status: 'active', client_id: null, billing_method: 'fixed', rate: 500, created_at: '2026-01-01T00:00:00Z' },
  ];
  const shown = (records: SessionRecord[]) => {
    const views = [...setProjectsCache(own), UNASSIGNED_PROJECT];
    const { container, unmount } = render(
      <ReadOnlyUserProvider user={{ id: 'u' }}>
        <ProjectsList range={range} records={records} projects={views} clients={clients} onProject={() => {}} fresh={null} currency="USD" />
        <ClientsList range={range} records={records} clients={clients} projects={views} currency="USD" navigate={() => {}} onNew={() => {}} fresh={null} />
      </ReadOnlyUserProvider>,
    );
    const text = [...container.querySelectorAll('.pr-summary, .pr-row, .pr-clients')].map((e) => e.textContent);
    const icons = screen.getAllByRole('img').map((e) => [e.getAttribute('aria-label') ?? e.getAttribute('alt'), e.getAttribute('src')]);
    unmount();
    return { text, icons };
  };

  it('show the figures the records of every usage row show', () => {
    const fromRows = shown(entriesToSessions(entries, rows, { nowMs: Date.parse(at('7', '12:00')) }));
    const fromSummary = shown(entriesToSessions(entries, [], { nowMs: Date.parse(at('7', '12:00')), appFolds: folds }));
    expect(fromSummary).toEqual(fromRows);
    expect(fromRows.text.join(' ')).toContain('$580.00');
    expect(fromRows.icons.length).toBeGreaterThan(0);
  });
});
