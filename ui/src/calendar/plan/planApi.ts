// What the plan layer may do, built by the calendar page: its items, the
// projects, the open editor and the four task writes.
import { createTask, deleteTask, scheduleTask } from '../../kit/data/planWrappers';
import type { ProjectView } from '../../kit/data/viewModels';
import type { TimeFormat } from '../../kit/services/timeFormat';
import type { PlanItem } from '../calendarModel';
import type { Rect } from '../../kit/controls/placeFloat';

export interface EditorTarget {
  blockId: string;
  anchor: Rect;
  focusTitle: boolean;
  date: string;
}

export interface PlanApi {
  blocks: PlanItem[];
  projects: ProjectView[];
  projectOf: (id: string | null | undefined) => ProjectView;
  defaultProjectId: string | null;
  timeFormat: TimeFormat;
  refresh: () => Promise<unknown>;
  say: (text: string) => void;
  editor: EditorTarget | null;
  setEditor: (target: EditorTarget | null) => void;
  createAt: (date: string, start: string, end: string) => Promise<string>;
  moveTo: (item: PlanItem, start: string, end: string) => Promise<void>;
  toggleDone: (item: PlanItem) => Promise<void>;
  dropTask: (taskId: string, date: string, start: string, end: string) => Promise<void>;
}

export type PlanWrites = Pick<PlanApi, 'createAt' | 'moveTo' | 'toggleDone' | 'dropTask'>;

/**
 * The writes over the task wrappers. A block drawn at a time is two calls; when
 * scheduling fails, the new undated task is deleted again before the failure
 * reaches the caller, so no stray "New task" is left on the board.
 */
export function planWrites(defaultProjectId: () => string | null, tasks: () => readonly { id: string; status: 'todo' | 'doing' | 'done' }[]): PlanWrites {
  return {
    async createAt(date, start, end) {
      const task = await createTask({ title: 'New task', projectId: defaultProjectId() });
      try {
        await scheduleTask({ id: task.id, plannedDate: date, startTime: start, endTime: end, status: 'todo' });
      } catch (err) {
        await deleteTask(task.id).catch((cleanup: unknown) => console.error('[LOCAL_DB] The unscheduled task was not removed', cleanup));
        throw err;
      }
      return task.id;
    },
    async moveTo(item, start, end) {
      if (!item.task) return;
      await scheduleTask({ id: item.task.id, plannedDate: item.task.plannedDate, startTime: start, endTime: end, status: item.task.status });
    },
    async toggleDone(item) {
      if (!item.task) return;
      const t = item.task;
      await scheduleTask({ id: t.id, plannedDate: t.plannedDate, startTime: t.startTime, endTime: t.endTime, status: t.status === 'done' ? 'todo' : 'done' });
    },
    async dropTask(taskId, date, start, end) {
      const task = tasks().find((t) => t.id === taskId);
      if (!task) return;
      await scheduleTask({ id: taskId, plannedDate: date, startTime: start, endTime: end, status: task.status });
    },
  };
}
