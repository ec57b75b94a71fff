import { afterEach, describe, expect, it } from 'vitest';
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { setClientsCache, toProjectView, UNASSIGNED_PROJECT, type ClientView } from '../../kit/data/viewModels';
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
