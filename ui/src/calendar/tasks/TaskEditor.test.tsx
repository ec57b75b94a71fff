// The board's task editor and the keyboard: opened by keys its name takes the
// keyboard; closed from inside it says so, so the board can hand the keyboard
// back to the card; a press elsewhere closes it without that.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { installFakeBridge, type FakeBridge } from '../../testing/fakeBridge';
import type { TaskView } from '../../kit/data/planWrappers';
import { TaskEditor } from './TaskEditor';

const TASK: TaskView = {
  id: 't1',
  projectId: null,
  title: 'First task',
  doneAt: null,
  estimateMinutes: null,
  createdAt: '2026-01-20T09:00:00Z',
  updatedAt: '2026-01-20T09:00:00Z',
  plannedDate: null,
  startTime: null,
  endTime: null,
  status: 'todo',
  position: 0,
};

function mount(focusName: boolean) {
  const onClose = vi.fn();
  render(
    <>
      <button type="button">Elsewhere</button>
      <TaskEditor task={TASK} anchor={{ left: 10, top: 10, right: 100, bottom: 40 }} focusName={focusName} projects={[]} today="2026-01-20" tomorrow="2026-01-21" onClose={onClose} refresh={async () => {}} say={() => {}} />
    </>,
  );
  return onClose;
}

describe("the board's task editor and the keyboard", () => {
  let fake: FakeBridge;
  beforeEach(() => {
    fake = installFakeBridge('dashboard');
  });
  afterEach(() => {
    cleanup();
    fake.uninstall();
  });

  it.each([
    [true, 'the name field'],
    [false, 'where it was'],
  ])('opened with focusName %s leaves the keyboard on %s', (focusName) => {
    mount(focusName);
    const name = screen.getByRole('textbox', { name: 'Task' });
    expect(document.activeElement === name).toBe(focusName);
  });

  it.each([
    ['Escape', async (user: ReturnType<typeof userEvent.setup>) => user.keyboard('{Escape}'), true],
    ['Close', async (user: ReturnType<typeof userEvent.setup>) => user.click(screen.getByRole('button', { name: 'Close' })), true],
    ['a press elsewhere', async (user: ReturnType<typeof userEvent.setup>) => user.click(screen.getByRole('button', { name: 'Elsewhere' })), false],
  ] as const)('%s closes it, back to the card: %s', async (_, act, backToCard) => {
    const user = userEvent.setup();
    const onClose = mount(true);
    await act(user);
    expect(onClose.mock.calls[0]).toEqual([backToCard]);
  });
});
