// The project the tracker offers while nobody has chosen one: a first pull
// brings the projects before their time entries, so the offer is made again on
// each read until a choice is made.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, renderHook } from '@testing-library/react';
import type { Project } from '../data/records';

const store = vi.hoisted(() => ({ projects: [] as unknown[], tray: [] as unknown[] }));
vi.mock('../data/localData', () => ({
  localData: {
    getProjects: async () => store.projects,
    getTrayProjects: async () => store.tray,
  },
}));

import { useProjectList } from './useProjectList';

const project = (id: string): Project => ({ id, name: id, color: '#EF4444', status: 'active' }) as Project;
const NEWEST = project('newest');
const LAST = project('last-tracked');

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
    await act(() => result.current.refreshProjects());
    expect(result.current.activeProject?.id).toBe('newest');
    store.tray = [LAST];
    await act(() => result.current.refreshProjects());
    expect(result.current.activeProject?.id).toBe('last-tracked');
  });

  it('keeps a project that was chosen, whatever was tracked last', async () => {
    const { result } = setUp();
    store.projects = [NEWEST, LAST];
    await act(() => result.current.refreshProjects());
    act(() => result.current.chooseProject(NEWEST));
    store.tray = [LAST];
    await act(() => result.current.refreshProjects());
    expect(result.current.activeProject?.id).toBe('newest');
  });

  it('offers again when the chosen project goes from the list', async () => {
    const { result } = setUp();
    store.projects = [NEWEST, LAST];
    act(() => result.current.chooseProject(NEWEST));
    store.projects = [{ ...NEWEST, status: 'archived' }, LAST];
    store.tray = [LAST];
    await act(() => result.current.refreshProjects());
    expect(result.current.activeProject?.id).toBe('last-tracked');
  });
});
