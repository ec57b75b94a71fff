// The editor of one task on the board: name, project, day, status, delete.
import { useEffect, useRef, useState } from 'react';
import { Trash2 } from 'lucide-react';
import { Float } from '../../kit/controls/Float';
import type { Rect } from '../../kit/controls/placeFloat';
import { deleteTask, scheduleTask, TASK_STATUSES, updateTask, type TaskStatus, type TaskView } from '../../kit/data/planWrappers';
import type { ProjectView } from '../../kit/data/viewModels';
import { ProjectSelect } from '../ProjectSelect';
import { STATUS_LABELS } from './taskBoard';
import { usePendingFocus } from '../usePendingFocus';
import { TaskNameField } from './TaskNameField';

export interface TaskEditorProps {
  task: TaskView;
  anchor: Rect;
  /** Opened by keys: the name field takes the keyboard. */
  focusName?: boolean;
  projects: ProjectView[];
  today: string;
  tomorrow: string;
  /** `backToCard`: closed from inside the editor (Escape, Close), so the keyboard goes back to the card. */
  onClose: (backToCard: boolean) => void;
  refresh: () => Promise<unknown>;
  say: (text: string) => void;
}

export function TaskEditor({ task, anchor, focusName = false, projects, today, tomorrow, onClose, refresh, say }: TaskEditorProps) {
  const [title, setTitle] = useState(task.title);
  const panel = useRef<HTMLDivElement | null>(null);
  // The panel is shown once it is placed by its card: the name takes the keyboard as soon as it can.
  const name = usePendingFocus<HTMLInputElement>();
  const wantName = name.want;
  useEffect(() => {
    wantName(focusName);
    return () => wantName(false);
  }, [focusName, wantName]);
  const closeRef = useRef(onClose);
  closeRef.current = onClose;
  useEffect(() => {
    const onDown = (e: PointerEvent) => {
      const t = e.target as Element;
      if (!panel.current?.contains(t) && !t.closest?.('.project-select-list')) closeRef.current(false);
    };
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape') return;
      e.stopPropagation();
      closeRef.current(true);
    };
    document.addEventListener('pointerdown', onDown, true);
    document.addEventListener('keydown', onKey, true);
    return () => {
      document.removeEventListener('pointerdown', onDown, true);
      document.removeEventListener('keydown', onKey, true);
    };
  }, []);
  const run = async (failure: string, write: () => Promise<unknown>) => {
    try {
      await write();
      await refresh();
    } catch {
      say(failure);
    }
  };
  const done = task.status === 'done';
  const day = task.plannedDate === null ? 'none' : task.plannedDate === today ? 'today' : task.plannedDate === tomorrow ? 'tomorrow' : 'other';
  const setDay = (choice: 'none' | 'today' | 'tomorrow') => {
    if (choice === day) return;
    const plannedDate = choice === 'none' ? null : choice === 'today' ? today : tomorrow;
    void run('The day could not be saved', () => scheduleTask({ id: task.id, plannedDate, startTime: null, endTime: null, status: task.status }));
  };
  const setStatus = (status: TaskStatus) => {
    if (status === task.status) return;
    void run('The status could not be saved', () => scheduleTask({ id: task.id, plannedDate: task.plannedDate, startTime: task.startTime, endTime: task.endTime, status }));
  };
  const activeProject = projects.some((p) => p.id === task.projectId) ? task.projectId : null;
  return (
    <Float open anchor={anchor} variant="panel" role="dialog" aria-label={`Edit ${task.title}`} sides={['right', 'left', 'bottom', 'top']} floatRef={panel} className="task-editor" style={{ width: 320, maxWidth: 'calc(100vw - 24px)' }}>
      <div className="task-editor-head">
        <TaskNameField task={task} title={title} setTitle={setTitle} run={run} inputRef={name.ref} />
        <button type="button" onClick={() => onClose(true)}>
          Close
        </button>
      </div>
      <ProjectSelect value={activeProject} options={projects} allowNone={false} onChange={(id) => void run('The project could not be saved', () => updateTask({ id: task.id, title: task.title, projectId: id, done, estimateMinutes: task.estimateMinutes }))} />
      <div role="radiogroup" aria-label="Day" className="task-editor-choices">
        {(
          [
            ['none', 'No date'],
            ['today', 'Today'],
            ['tomorrow', 'Tomorrow'],
          ] as const
        ).map(([key, label]) => (
          <button key={key} type="button" role="radio" aria-checked={day === key} onClick={() => setDay(key)}>
            {label}
          </button>
        ))}
      </div>
      <div role="radiogroup" aria-label="Status" className="task-editor-choices">
        {TASK_STATUSES.map((s) => (
          <button key={s} type="button" role="radio" aria-checked={task.status === s} onClick={() => setStatus(s)}>
            {STATUS_LABELS[s]}
          </button>
        ))}
      </div>
      <button
        type="button"
        className="task-editor-delete"
        onClick={() => {
          onClose(false);
          void run('The task could not be deleted', () => deleteTask(task.id));
        }}
      >
        <Trash2 size={14} aria-hidden /> Delete task
      </button>
    </Float>
  );
}
