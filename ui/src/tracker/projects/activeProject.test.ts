import { describe, expect, it } from 'vitest';
import type { Project } from '../../kit/data/records';
import { offeredProject, trackedFirst } from './activeProject';

const project = (id: string, status = 'active'): Project => ({ id, name: id, color: '#000', status } as Project);
// Newest first, as the store lists them.
const newer = project('A');
const older = project('B');
const archived = project('C', 'archived');

describe('the project offered when none is chosen', () => {
  it.each([
    ['the last tracked one, not the newest', [newer, older], null, 'B', 'B'],
    ['the newest active one when nothing was tracked yet', [newer, older], null, null, 'A'],
    ['not a last tracked one that was archived since', [archived, newer, older], null, 'C', 'A'],
    ['not a last tracked one that was deleted since', [newer, older], null, 'gone', 'A'],
    ['the first project when none is active', [archived], null, null, 'C'],
    ['the chosen one while it stays active', [newer, older], newer, 'B', 'A'],
    ['the last tracked one when the chosen one was archived', [project('A', 'archived'), older], newer, 'B', 'B'],
  ])('%s', (_name, list, current, lastTracked, expected) => {
    expect(offeredProject(list as Project[], current as Project | null, lastTracked as string | null)?.id).toBe(expected);
  });

  it('takes the fresh row of the chosen project', () => {
    const renamed = { ...newer, name: 'Renamed' };
    expect(offeredProject([renamed, older], newer, 'B')).toBe(renamed);
  });

  it('offers nothing without projects', () => {
    expect(offeredProject([], newer, 'B')).toBeNull();
  });
});

describe('trackedFirst', () => {
  const p = (id: string, created_at: string, status = 'active') => ({ id, name: id, status, created_at }) as Project;
  const list = [p('new', '2026-03-04'), p('mid', '2026-03-02'), p('old', '2026-03-01'), p('gone', '2026-03-05', 'archived')];
  it.each([
    ['the first is older than the newest: it was tracked', ['old', 'new', 'mid'], 'old'],
    ['the first is the newest: it may not have been tracked', ['new', 'mid', 'old'], null],
    ['an archived newer project does not count as the newest', ['new'], null],
    ['a first the list lacks', ['elsewhere'], null],
    ['no tray order', [], null],
  ])('%s', (_name, order, id) => {
    expect(trackedFirst(order, list)?.id ?? null).toBe(id);
  });
});
