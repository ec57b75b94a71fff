// The interface's one way to the plan block and task commands: camelCase views
// and a "plan" announcement after each write.
import { invoke, type CommandArgs, type CommandName, type CommandResult, type InvokeArgs } from '../shell';
import { broadcastDataChanged } from '../services/dataChanged';

export const TASK_STATUSES = ['todo', 'doing', 'done'] as const;
export type TaskStatus = (typeof TASK_STATUSES)[number];

export interface TaskView {
  id: string;
  projectId: string | null;
  title: string;
  doneAt: string | null;
  estimateMinutes: number | null;
  createdAt: string;
  updatedAt: string;
  plannedDate: string | null;
  startTime: string | null;
  endTime: string | null;
  status: TaskStatus;
  position: number;
}

export interface PlanBlockView {
  id: string;
  projectId: string | null;
  title: string;
  startTime: string;
  endTime: string;
  source: 'calendar' | 'vantory';
  tasks: TaskView[];
  createdAt: string;
  updatedAt: string;
}

type Row = Record<string, unknown>;
const orNull = <T,>(v: unknown) => (v === undefined || v === null ? null : (v as T));

export function toTask(row: Row): TaskView {
  const status = row.status === 'doing' || row.status === 'done' ? row.status : row.done_at ? 'done' : 'todo';
  return {
    id: String(row.id ?? ''),
    projectId: orNull<string>(row.project_id),
    title: String(row.title ?? ''),
    doneAt: orNull<string>(row.done_at),
    estimateMinutes: orNull<number>(row.estimate_minutes),
    createdAt: String(row.created_at ?? ''),
    updatedAt: String(row.updated_at ?? ''),
    plannedDate: orNull<string>(row.planned_date),
    startTime: orNull<string>(row.start_time),
    endTime: orNull<string>(row.end_time),
    status,
    position: typeof row.position === 'number' ? row.position : 0,
  };
}

export function toPlanBlock(row: Row): PlanBlockView {
  return {
    id: String(row.id ?? ''),
    projectId: orNull<string>(row.project_id),
    title: String(row.title ?? ''),
    startTime: String(row.start_time ?? ''),
    endTime: String(row.end_time ?? ''),
    source: row.source === 'calendar' ? 'calendar' : 'vantory',
    tasks: Array.isArray(row.tasks) ? (row.tasks as Row[]).map(toTask) : [],
    createdAt: String(row.created_at ?? ''),
    updatedAt: String(row.updated_at ?? ''),
  };
}

const list = (reply: unknown) => (Array.isArray(reply) ? (reply as Row[]) : []);

async function write<K extends CommandName, T>(cmd: K, args: CommandArgs<K>, map: (r: CommandResult<K>) => T): Promise<T> {
  const result = map(await invoke(cmd, ...([args] as InvokeArgs<K>)));
  broadcastDataChanged('plan');
  return result;
}

export const getPlanBlocksRange = async (startDate: string, endDate: string) =>
  list(await invoke('get_plan_blocks_range_local', { startDate, endDate })).map(toPlanBlock);
export const getTasks = async () => list(await invoke('get_tasks_local')).map(toTask);

export const scheduleTask = (t: Pick<TaskView, 'id' | 'plannedDate' | 'startTime' | 'endTime' | 'status'>) =>
  write('schedule_task_local', { id: t.id, plannedDate: t.plannedDate, startTime: t.startTime, endTime: t.endTime, status: t.status }, (r) => toTask(r as Row));
export const createTask = (t: { title: string; projectId?: string | null; blockId?: string | null; estimateMinutes?: number | null }) =>
  write('create_task_local', { title: t.title, projectId: t.projectId ?? null, blockId: t.blockId ?? null, estimateMinutes: t.estimateMinutes ?? null }, (r) => toTask(r as Row));
export const updateTask = (t: { id: string; title: string; projectId?: string | null; done: boolean; estimateMinutes?: number | null }) =>
  write('update_task_local', { id: t.id, title: t.title, projectId: t.projectId, done: t.done, estimateMinutes: t.estimateMinutes }, (r) => toTask(r as Row));
export const deleteTask = (id: string) => write('delete_task_local', { id }, (r) => r === true);
