// The board's rules: its column labels, the project a new task gets and
// whether a status change sends anything.
import type { TaskStatus, TaskView } from '../../kit/data/planWrappers';

export const STATUS_LABELS: Record<TaskStatus, string> = { todo: 'To do', doing: 'In progress', done: 'Done' };
export const TASKS_PROJECT_KEY = 'vantory-tasks-project';

/** The filter's project; else the remembered one while still active; else the first active one. */
export function newTaskProject(filter: string, active: readonly { id: string }[], stored: () => string | null): string | null {
  if (filter !== 'all') return filter;
  let remembered: string | null = null;
  try {
    remembered = stored();
  } catch {
    remembered = null;
  }
  if (remembered && active.some((p) => p.id === remembered)) return remembered;
  return active[0]?.id ?? null;
}

export const tickStatus = (t: Pick<TaskView, 'status'>): TaskStatus => (t.status === 'done' ? 'todo' : 'done');

export function tasksOf(tasks: readonly TaskView[], project: string): TaskView[] {
  return project === 'all' ? [...tasks] : tasks.filter((t) => t.projectId === project);
}
