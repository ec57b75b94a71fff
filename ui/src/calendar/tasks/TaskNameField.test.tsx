import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { installFakeBridge, type FakeBridge } from '../../testing/fakeBridge';
import type { TaskView } from '../../kit/data/planWrappers';
import { TaskNameField } from './TaskNameField';

const TASK: TaskView = {
  id: 't1',
  projectId: 'p1',
  title: 'Write the notes',
  doneAt: null,
  estimateMinutes: 30,
  createdAt: '2026-01-20T09:00:00Z',
  updatedAt: '2026-01-20T09:00:00Z',
  plannedDate: null,
  startTime: null,
  endTime: null,
  status: 'done',
  position: 0,
};

function Editor({ failures }: { failures: string[] }) {
  const [title, setTitle] = useState(TASK.title);
  const run = async (failure: string, write: () => Promise<unknown>) => {
    try {
      await write();
    } catch {
      failures.push(failure);
    }
  };
  return (
    <>
      <TaskNameField task={TASK} title={title} setTitle={setTitle} run={run} />
      <button type="button">Elsewhere</button>
    </>
  );
}

describe("a task's name field", () => {
  let fake: FakeBridge;
  beforeEach(() => {
    fake = installFakeBridge();
    fake.handlers.set('update_task_local', (args) => ({ id: args.id, title: args.title }));
  });
  afterEach(() => {
    cleanup();
    fake.uninstall();
  });

  const renames = () => fake.calls.filter((c) => c.cmd === 'update_task_local').map((c) => c.args);

  it.each([
    ['left by Enter', '  Ship it  {Enter}', [{ id: 't1', title: 'Ship it', projectId: 'p1', done: true, estimateMinutes: 30 }], '  Ship it  '],
    ['left by a press elsewhere', 'Ship it', [{ id: 't1', title: 'Ship it', projectId: 'p1', done: true, estimateMinutes: 30 }], 'Ship it'],
    ['emptied', '   {Enter}', [], TASK.title],
    ['left unchanged', 'Write the notes{Enter}', [], TASK.title],
  ])('%s, it saves the trimmed name or puts the stored one back', async (_, typed, written, shown) => {
    const user = userEvent.setup();
    render(<Editor failures={[]} />);
    const field = screen.getByRole('textbox', { name: 'Task' });
    await user.clear(field);
    await user.type(field, typed);
    if (!typed.endsWith('{Enter}')) await user.click(screen.getByRole('button', { name: 'Elsewhere' }));
    expect(document.activeElement).not.toBe(field);
    await expect.poll(() => renames()).toEqual(written);
    expect((field as HTMLInputElement).value).toBe(shown);
  });

  it('says the failure through its editor when the name is not saved', async () => {
    fake.handlers.set('update_task_local', () => {
      throw new Error('disk full');
    });
    const failures: string[] = [];
    const user = userEvent.setup();
    render(<Editor failures={failures} />);
    const field = screen.getByRole('textbox', { name: 'Task' });
    await user.clear(field);
    await user.type(field, 'Ship it{Enter}');
    await expect.poll(() => failures).toEqual(['The name could not be saved']);
  });
});
