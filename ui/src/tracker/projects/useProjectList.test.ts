// The project the tracker offers while nobody has chosen one: a first pull
// brings the projects before their time entries, so a standing offer moves to
// the project last tracked once its entries come, and to no merely newer one.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, renderHook } from '@testing-library/react';
import type { Project } from '../../kit/data/records';

const store = vi.hoisted(() => ({ projects: [] as unknown[], tray: [] as unknown[] }));
vi.mock('../../kit/data/localData', () => ({
  localData: {
    getProjects: async () => store.projects,
    getTrayProjects: async () => store.tray,
  },
}));

import { useProjectList } from './useProjectList';

const project = (id: string, created_at: string): Project => ({ id, name: id, color: '#EF4444', status: 'active', created_at }) as Project;
const NEWEST = project('newest', '2026-03-04T10:00:00.000Z');
const LAST = project('last-tracked', '2026-03-01T10:00:00.000Z');
// The store's tray order as getTrayProjects answers it: tracked first, then the newest.
const tray = (...ids: string[]) => ids.map((id) => ({ id, name: id }));

afterEach(() => {
  store.projects = [];
  store.tray = [];
});

function setUp() {
  const ref = { current: null as Project | null };
  const hook = renderHook(() => {
    const list = useProjectList(ref);
    ref.current = list.activeProject;
    return list;
  });
  return hook;
}

describe('the project the tracker offers', () => {
  it('offers the last tracked project once its entries come down after the projects', async () => {
    const { result } = setUp();
    store.projects = [NEWEST, LAST];
    store.tray = tray('newest', 'last-tracked');
    await act(() => result.current.refreshProjects());
    expect(result.current.activeProject?.id).toBe('newest');
    store.tray = tray('last-tracked', 'newest');
    await act(() => result.current.refreshOffer());
    expect(result.current.activeProject?.id).toBe('last-tracked');
  });

  it('keeps a standing offer when a newer project comes that was never tracked', async () => {
    const { result } = setUp();
    store.projects = [LAST];
    store.tray = tray('last-tracked');
    await act(() => result.current.refreshProjects());
    expect(result.current.activeProject?.id).toBe('last-tracked');
    store.projects = [NEWEST, LAST];
    store.tray = tray('newest', 'last-tracked');
    await act(() => result.current.refreshProjects());
    expect(result.current.activeProject?.id).toBe('last-tracked');
  });

  it('keeps a project that was chosen, whatever was tracked last', async () => {
    const { result } = setUp();
    store.projects = [NEWEST, LAST];
    await act(() => result.current.refreshProjects());
    act(() => result.current.chooseProject(NEWEST));
    store.tray = tray('last-tracked', 'newest');
    await act(() => result.current.refreshProjects());
    await act(() => result.current.refreshOffer());
    expect(result.current.activeProject?.id).toBe('newest');
  });

  it('offers again when the chosen project goes from the list', async () => {
    const { result } = setUp();
    store.projects = [NEWEST, LAST];
    act(() => result.current.chooseProject(NEWEST));
    store.projects = [{ ...NEWEST, status: 'archived' }, LAST];
    store.tray = tray('last-tracked');
    await act(() => result.current.refreshProjects());
    expect(result.current.activeProject?.id).toBe('last-tracked');
  });
});
