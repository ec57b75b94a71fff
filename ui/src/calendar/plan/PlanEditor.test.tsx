import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { UNASSIGNED_PROJECT } from '../../kit/data/viewModels';
import type { TaskView } from '../../kit/data/planWrappers';
import { installFakeBridge, type FakeBridge } from '../../testing/fakeBridge';
import { planItems, type PlanItem } from '../calendarModel';
import type { EditorTarget, PlanApi } from './planApi';
import { PlanEditor } from './PlanEditor';

const DAY = '2026-03-10';
const TASK: TaskView = {
  id: 'task-1',
  projectId: null,
  title: 'New task',
  doneAt: null,
  estimateMinutes: null,
  createdAt: '2026-03-10T08:00:00.000Z',
  updatedAt: '2026-03-10T08:00:00.000Z',
  plannedDate: DAY,
  startTime: '2026-03-10T09:00:00.000Z',
  endTime: '2026-03-10T10:00:00.000Z',
  status: 'todo',
  position: 0,
};
// The task as the calendar's plan shows it.
const ITEM: PlanItem = planItems([], [TASK])[0];
// The item as the editor may see it for a moment: its task not read in yet, so no name field.
const BARE: PlanItem = { ...ITEM, task: undefined };
const ADDED: EditorTarget = { blockId: TASK.id, anchor: { left: 10, top: 10, right: 200, bottom: 40 }, focusTitle: true, date: DAY };

let show: (target: EditorTarget | null, blocks?: PlanItem[]) => void = () => {};

// The calendar page's part: the editor's target and the plan's items, changed from outside as
// "Add a block" changes them, and the item's block on the grid (a press on it keeps the editor open).
function Page() {
  const [state, setState] = useState<{ target: EditorTarget | null; blocks: PlanItem[] }>({ target: null, blocks: [] });
  show = (target, blocks = state.blocks) => setState({ target, blocks });
  const plan: PlanApi = {
    blocks: state.blocks,
    projects: [],
    projectOf: () => UNASSIGNED_PROJECT,
    defaultProjectId: null,
    timeFormat: '24h',
    refresh: async () => {},
    say: () => {},
    editor: state.target,
    setEditor: (target) => setState((s) => ({ ...s, target })),
    createAt: async () => TASK.id,
    moveTo: async () => {},
    toggleDone: async () => {},
    dropTask: async () => {},
  };
  return (
    <>
      <button type="button" data-plan-id={TASK.id}>
        The block
      </button>
      <PlanEditor plan={plan} />
    </>
  );
}

const nameField = () => screen.queryByRole('textbox', { name: 'Task' });

describe("a new plan item's name takes the keyboard", () => {
  let fake: FakeBridge;
  beforeEach(() => {
    fake = installFakeBridge();
    vi.stubGlobal('CSS', { escape: (s: string) => s });
  });
  afterEach(() => {
    cleanup();
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
    fake.uninstall();
  });

  it.each([
    [
      'the field is mounted a render after the editor opened, a frame having passed between',
      async () => {
        // The frame comes before the next render, as it may on a loaded machine.
        vi.spyOn(window, 'requestAnimationFrame').mockImplementation((cb) => {
          cb(performance.now());
          return 0;
        });
        act(() => show(ADDED, [ITEM]));
      },
    ],
    [
      'the field is mounted only after the editor opened and its item was drawn',
      async () => {
        act(() => show(ADDED, [BARE]));
        await act(() => new Promise<void>((done) => requestAnimationFrame(() => done())));
        expect(nameField()).toBeNull();
        act(() => show(ADDED, [ITEM]));
      },
    ],
    [
      'the field that took the keyboard is drawn again in its place',
      async () => {
        act(() => show(ADDED, [ITEM]));
        await vi.waitFor(() => expect(document.activeElement).toBe(nameField()));
        act(() => show(ADDED, [BARE]));
        act(() => show(ADDED, [ITEM]));
      },
    ],
  ])('when %s', async (_, open) => {
    render(<Page />);
    await open();
    const field = nameField() as HTMLInputElement;
    expect(field).not.toBeNull();
    await vi.waitFor(() => expect(document.activeElement).toBe(field));
    expect([field.selectionStart, field.selectionEnd]).toEqual([0, TASK.title.length]);
  });

  it.each([
    ['presses', (user: ReturnType<typeof userEvent.setup>) => user.click(screen.getByRole('button', { name: 'The block' }))],
    ['tabs', (user: ReturnType<typeof userEvent.setup>) => user.tab()],
  ])('but not from a person who %s to something else before the field is drawn', async (_, act_) => {
    const user = userEvent.setup();
    render(<Page />);
    act(() => show(ADDED, [BARE]));
    await act_(user);
    const elsewhere = document.activeElement;
    expect(elsewhere).toBe(screen.getByRole('button', { name: 'The block' }));
    act(() => show(ADDED, [ITEM]));
    expect(nameField()).not.toBeNull();
    // A change that would let a waiting promise through (the panel placed, the tree changed).
    await act(() => new Promise<void>((done) => requestAnimationFrame(() => done())));
    expect(document.activeElement).toBe(elsewhere);
  });

  it('nor when the editor was opened without asking for the name', async () => {
    render(<Page />);
    act(() => show({ ...ADDED, focusTitle: false }, [ITEM]));
    expect(nameField()).not.toBeNull();
    await act(() => new Promise<void>((done) => requestAnimationFrame(() => done())));
    expect(document.activeElement).toBe(document.body);
  });
});
