import { afterEach, describe, expect, test } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../../testing/fakeBridge';
import { taskRow } from '../../testing/plannedRows';
import { planWrites } from './planApi';
import { newTaskProject, tickStatus } from '../tasks/taskBoard';
import { coverFacts, fillShare } from './planCovers';

let fake: FakeBridge | null = null;
afterEach(() => {
  fake?.uninstall();
  fake = null;
});

const task = taskRow({ id: 't1', title: 'New task', status: 'todo', project_id: 'p1' });

describe('creating a block at a time', () => {
  test('is a create and a schedule with the default project', async () => {
    fake = installFakeBridge('dashboard');
    fake.handlers.set('create_task_local', () => task);
    fake.handlers.set('schedule_task_local', (a) => ({ ...task, ...a }));
    const id = await planWrites(() => 'p1', () => []).createAt('2026-12-16', 'S', 'E');
    expect(id).toBe('t1');
    expect(fake.calls.map((c) => [c.cmd, c.args])).toEqual([
      ['create_task_local', { title: 'New task', projectId: 'p1', blockId: null, estimateMinutes: null }],
      ['schedule_task_local', { id: 't1', plannedDate: '2026-12-16', startTime: 'S', endTime: 'E', status: 'todo' }],
    ]);
  });
  test('a failed schedule removes the undated task before the failure is told', async () => {
    fake = installFakeBridge('dashboard');
    fake.handlers.set('create_task_local', () => task);
    fake.handlers.set('schedule_task_local', () => {
      throw new Error('A task with a time needs a day.');
    });
    fake.handlers.set('delete_task_local', () => true);
    await expect(planWrites(() => null, () => []).createAt('2026-12-16', 'S', 'E')).rejects.toThrow('A task with a time needs a day.');
    expect(fake.calls.map((c) => c.cmd)).toEqual(['create_task_local', 'schedule_task_local', 'delete_task_local']);
    expect(fake.calls[2].args).toEqual({ id: 't1' });
  });
});

test('toggleDone and dropTask keep what they do not change', async () => {
  fake = installFakeBridge('dashboard');
  fake.handlers.set('schedule_task_local', (a) => ({ ...task, ...a }));
  const view = { id: 't1', projectId: null, title: 'x', doneAt: null, estimateMinutes: null, createdAt: '', updatedAt: '', plannedDate: '2026-12-16', startTime: 'S', endTime: 'E', status: 'doing' as const, position: 0 };
  const writes = planWrites(() => null, () => [view]);
  await writes.toggleDone({ ...view, source: 'vantory', tasks: [], feedId: null, externalId: null, startTime: 'S', endTime: 'E', task: view });
  await writes.dropTask('t1', '2026-12-17', 'A', 'B');
  await writes.dropTask('gone', '2026-12-17', 'A', 'B');
  expect(fake.calls.map((c) => c.args)).toEqual([
    { id: 't1', plannedDate: '2026-12-16', startTime: 'S', endTime: 'E', status: 'done' },
    { id: 't1', plannedDate: '2026-12-17', startTime: 'A', endTime: 'B', status: 'doing' },
  ]);
});

describe('the board', () => {
  const active = [{ id: 'a' }, { id: 'b' }];
  test.each([
    ['a filtered board gives its project', 'b', () => 'a', 'b'],
    ['the remembered project while still active', 'all', () => 'b', 'b'],
    ['an archived remembered project falls back to the first active', 'all', () => 'gone', 'a'],
    ['unreadable storage counts as nothing stored', 'all', () => { throw new Error('denied'); }, 'a'],
  ])('%s', (_name, filter, stored, want) => expect(newTaskProject(filter, active, stored)).toBe(want));
  test('no active project gives none', () => expect(newTaskProject('all', [], () => null)).toBeNull());
  test.each([
    ['doing', 'done'],
    ['todo', 'done'],
    ['done', 'todo'],
  ] as const)('ticking a %s card asks for %s', (from, to) => expect(tickStatus({ status: from })).toBe(to));
});

describe('how much of an item was tracked', () => {
  const item = { startTime: '2026-12-16T09:00:00.000Z', endTime: '2026-12-16T10:00:00.000Z', projectId: 'p1' };
  const cover = (from: string, to: string, projectId = 'p1') => ({ startMs: Date.parse(`2026-12-16T${from}:00.000Z`), endMs: Date.parse(`2026-12-16T${to}:00.000Z`), projectId });
  test('45 minutes of its project fill 75%', () => {
    const f = coverFacts(item, [cover('09:00', '09:45'), cover('09:45', '10:00', 'p2')], 0);
    expect([f.trackedMinutes, fillShare(f), f.covered]).toEqual([45, 0.75, true]);
  });
  test('overlapping sessions count once', () => {
    const f = coverFacts(item, [cover('08:50', '09:40'), cover('09:20', '09:50')], 0);
    expect([f.trackedMinutes, f.overMinutes]).toEqual([50, 10]);
  });
  test('an item nothing touched is missed once it is over', () => {
    expect(coverFacts(item, [], Date.parse('2026-12-16T11:00:00.000Z')).missed).toBe(true);
    expect(coverFacts(item, [], Date.parse('2026-12-16T09:30:00.000Z')).missed).toBe(false);
  });
});
