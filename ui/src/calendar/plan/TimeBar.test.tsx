// The plan editor's time bar under the keyboard: a handle keeps the focus from one
// saved step to the next, and a press on a handle gives it the focus.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { UNASSIGNED_PROJECT } from '../../kit/data/viewModels';
import type { TaskView } from '../../kit/data/planWrappers';
import { installFakeBridge, type FakeBridge } from '../../testing/fakeBridge';
import { planItems, type PlanItem } from '../calendarModel';
import type { PlanApi } from './planApi';
import { PlanEditor } from './PlanEditor';
import { rangeOf, timeTextAt } from './planRange';

const DAY = '2026-03-10';
const TASK: TaskView = {
  id: 'task-1',
  projectId: null,
  title: 'Write the report',
  doneAt: null,
  estimateMinutes: null,
  createdAt: '2026-03-10T08:00:00.000Z',
  updatedAt: '2026-03-10T08:00:00.000Z',
  plannedDate: DAY,
  startTime: timeTextAt(DAY, 10 * 60),
  endTime: timeTextAt(DAY, 11 * 60),
  status: 'todo',
  position: 0,
};
// The task as the calendar's plan shows it.
const ITEM: PlanItem = planItems([], [TASK])[0];

// The stored ranges, as each save of the editor wrote them.
let saved: { start: number; end: number }[] = [];

// The calendar page's part: the plan's items, moved and read again as the page's own writes do.
function Page() {
  const [blocks, setBlocks] = useState<PlanItem[]>([ITEM]);
  const [editor, setEditor] = useState<PlanApi['editor']>({ blockId: TASK.id, anchor: { left: 10, top: 10, right: 200, bottom: 40 }, focusTitle: false, date: DAY });
  const plan: PlanApi = {
    blocks,
    projects: [],
    projectOf: () => UNASSIGNED_PROJECT,
    defaultProjectId: null,
    timeFormat: '24h',
    refresh: async () => {},
    say: () => {},
    editor,
    setEditor,
    createAt: async () => TASK.id,
    moveTo: async (item, start, end) => {
      const r = rangeOf({ startTime: start, endTime: end }, DAY);
      saved.push({ start: r.startMinute, end: r.endMinute });
      await Promise.resolve();
      setBlocks((bs) => bs.map((b) => (b.id === item.id ? { ...b, startTime: start, endTime: end, task: { ...b.task!, startTime: start, endTime: end } } : b)));
    },
    toggleDone: async () => {},
    dropTask: async () => {},
  };
  return <PlanEditor plan={plan} />;
}

const handle = (name: 'Starts' | 'Ends') => screen.getByRole('slider', { name });
const valueOf = (name: 'Starts' | 'Ends') => Number(handle(name).getAttribute('aria-valuenow'));

describe("the time bar's handles under the keyboard", () => {
  let fake: FakeBridge;
  beforeEach(() => {
    saved = [];
    fake = installFakeBridge('main');
    vi.stubGlobal('CSS', { escape: (s: string) => s });
  });
  afterEach(() => {
    cleanup();
    fake.uninstall();
    vi.unstubAllGlobals();
  });

  it('keeps the focus on a handle from one saved step to the next', async () => {
    const user = userEvent.setup();
    render(<Page />);
    act(() => handle('Starts').focus());
    // Shift+Right from 10:15 stops at 10:45, a quarter before the end.
    const steps: [string, number][] = [
      ['{ArrowRight}', 10 * 60 + 15],
      ['{Shift>}{ArrowRight}{/Shift}', 10 * 60 + 45],
      ['{ArrowLeft}', 10 * 60 + 30],
      ['{ArrowDown}', 10 * 60 + 15],
    ];
    for (const [keys, want] of steps) {
      await user.keyboard(keys);
      await waitFor(() => expect(valueOf('Starts')).toBe(want));
      await waitFor(() => expect(handle('Starts').getAttribute('aria-disabled')).toBeNull());
      expect(document.activeElement).toBe(handle('Starts'));
    }
    expect(saved).toEqual(steps.map(([, start]) => ({ start, end: 11 * 60 })));
  });

  it.each(['Starts', 'Ends'] as const)('a press on %s gives it the focus, and the keys go on from there', async (name) => {
    const user = userEvent.setup();
    render(<Page />);
    await user.pointer({ keys: '[MouseLeft>]', target: handle(name) });
    expect(document.activeElement).toBe(handle(name));
    await user.pointer({ keys: '[/MouseLeft]', target: handle(name) });
    const before = valueOf(name);
    await user.keyboard('{ArrowUp}');
    await waitFor(() => expect(valueOf(name)).toBe(before + 15));
    expect(document.activeElement).toBe(handle(name));
  });
});
