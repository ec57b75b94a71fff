// The board of tasks: "To do", "In progress" and "Done", one card per task.
// Cards are ticked, dragged between columns and opened in a small editor.
import { useEffect, useRef, useState, type DragEvent, type KeyboardEvent } from 'react';
import { Icon } from '../../kit/components/icons';
import { visibleRect } from '../../kit/controls/Float';
import type { Rect } from '../../kit/controls/placeFloat';
import { useProjects, useTasks } from '../../kit/data/hooks';
import { createTask, scheduleTask, TASK_STATUSES, type TaskStatus, type TaskView } from '../../kit/data/planWrappers';
import { addDaysToKey } from '../../kit/services/timeFormat';
import { currentDayKey } from '../../kit/data/ranges';
import { TASK_DRAG_TYPE } from '../plan/PlanLayer';
import { newTaskProject, STATUS_LABELS, TASKS_PROJECT_KEY, tasksOf, tickStatus } from './taskBoard';
import { TaskEditor } from './TaskEditor';

const nothing = () => {};
export const TASK_TITLE_MAX = 200;

export function TasksPanel({ project = 'all', say = nothing }: { project?: string; say?: (text: string) => void }) {
  const { tasks, refresh } = useTasks();
  const projects = useProjects();
  // `byKeys`: opened by Enter or Space on its card, so the editor takes the keyboard.
  const [selected, setSelected] = useState<{ id: string; rect: Rect; byKeys: boolean } | null>(null);
  const [adding, setAdding] = useState(false);
  const [text, setText] = useState('');
  const field = useRef<HTMLInputElement>(null);
  // A field closed by a key hands the focus to the button that took its place.
  const addButton = useRef<HTMLButtonElement>(null);
  const [refocus, setRefocus] = useState(false);
  useEffect(() => {
    if (adding || !refocus) return;
    addButton.current?.focus();
    setRefocus(false);
  }, [adding, refocus]);
  const shown = tasksOf(tasks, project);
  const today = currentDayKey();

  const changeStatus = async (task: TaskView, status: TaskStatus) => {
    if (status === task.status) return;
    try {
      await scheduleTask({ id: task.id, plannedDate: task.plannedDate, startTime: task.startTime, endTime: task.endTime, status });
      await refresh();
    } catch {
      say('The task could not be saved');
    }
  };

  const add = async () => {
    const title = text.trim();
    if (!title) {
      setAdding(false);
      setRefocus(true);
      return;
    }
    setText('');
    const projectId = newTaskProject(project, projects.active, () => window.localStorage.getItem(TASKS_PROJECT_KEY));
    try {
      await createTask({ title, projectId });
      if (projectId) {
        try {
          window.localStorage.setItem(TASKS_PROJECT_KEY, projectId);
        } catch {
          // Unwritable storage: the next task falls back to the first active project.
        }
      }
      await refresh();
    } catch {
      say('The task could not be added');
    }
  };

  const openCard = (task: TaskView, el: HTMLElement, byKeys = false) => {
    const r = visibleRect(el) ?? el.getBoundingClientRect();
    setSelected({ id: task.id, rect: { left: r.left, top: r.top, right: r.right, bottom: r.bottom }, byKeys });
  };
  // Closed from inside (Escape, Close), the editor hands the keyboard back to its card.
  const closeEditor = (backToCard: boolean) => {
    const id = selected?.id;
    setSelected(null);
    if (backToCard && id) document.querySelector<HTMLElement>(`.task-card[data-task-id="${CSS.escape(id)}"]`)?.focus();
  };

  // The column a dragged card is over shows that it takes the card.
  const [over, setOver] = useState<TaskStatus | null>(null);
  const onDragOver = (status: TaskStatus) => (e: DragEvent) => {
    if (!e.dataTransfer.types.includes(TASK_DRAG_TYPE)) return;
    e.preventDefault();
    e.dataTransfer.dropEffect = 'move';
    if (over !== status) setOver(status);
  };
  const onDragLeave = (status: TaskStatus) => (e: DragEvent) => {
    if (!(e.currentTarget as Element).contains(e.relatedTarget as Node | null)) setOver((o) => (o === status ? null : o));
  };
  const onDrop = (status: TaskStatus) => (e: DragEvent) => {
    setOver(null);
    if (!e.dataTransfer.types.includes(TASK_DRAG_TYPE)) return;
    e.preventDefault();
    const task = tasks.find((t) => t.id === e.dataTransfer.getData(TASK_DRAG_TYPE));
    if (task) void changeStatus(task, status);
  };

  const selectedTask = selected ? tasks.find((t) => t.id === selected.id) : undefined;
  return (
    <div className="tasks-board">
      <div className="tasks-columns">
        {TASK_STATUSES.map((status, column) => {
          const cards = shown.filter((t) => t.status === status);
          return (
            <section
              key={status}
              className={['tasks-column', over === status ? 'is-drop-target' : ''].filter(Boolean).join(' ')}
              data-status={status}
              aria-label={STATUS_LABELS[status]}
              style={{ ['--column-delay' as string]: `${column * 40}ms` }}
              onDragOver={onDragOver(status)}
              onDragLeave={onDragLeave(status)}
              onDrop={onDrop(status)}
            >
              <h2>
                <span className={`tasks-dot is-${status}`} aria-hidden />
                {STATUS_LABELS[status]}
                <span className="tasks-count">{cards.length}</span>
              </h2>
              {cards.map((t, i) => {
                const p = t.projectId ? projects.byId(t.projectId) : null;
                const real = !!p?.real;
                const done = t.status === 'done';
                return (
                  <div
                    key={t.id}
                    role="button"
                    tabIndex={0}
                    draggable
                    data-task-id={t.id}
                    className={['task-card', done ? 'is-done' : '', selected?.id === t.id ? 'is-selected' : ''].filter(Boolean).join(' ')}
                    style={{ ['--card-delay' as string]: `${column * 40 + Math.min(i, 4) * 30}ms` }}
                    onDragEnd={() => setOver(null)}
                    onDragStart={(e) => {
                      e.dataTransfer.setData(TASK_DRAG_TYPE, t.id);
                      e.dataTransfer.effectAllowed = 'move';
                    }}
                    onClick={(e) => openCard(t, e.currentTarget)}
                    onKeyDown={(e: KeyboardEvent<HTMLDivElement>) => {
                      if (e.target !== e.currentTarget || (e.key !== 'Enter' && e.key !== ' ')) return;
                      e.preventDefault();
                      openCard(t, e.currentTarget, true);
                    }}
                  >
                    <span className="task-project" title={real ? p?.name : undefined}>
                      <span className="nl-dot" style={real ? { background: p?.color } : undefined} />
                      {real ? p?.name : 'No project yet'}
                    </span>
                    {/* Only the box ticks: the title opens the card like the rest of it. */}
                    <span className="task-title">
                      <input
                        type="checkbox"
                        checked={done}
                        aria-label={`${done ? 'Reopen' : 'Finish'} ${t.title}`}
                        onClick={(e) => e.stopPropagation()}
                        onKeyDown={(e) => e.stopPropagation()}
                        onChange={() => void changeStatus(t, tickStatus(t))}
                      />
                      <span>{t.title}</span>
                    </span>
                  </div>
                );
              })}
              {cards.length === 0 && !(status === 'todo' && adding) ? <p className="tasks-empty">Nothing here.</p> : null}
              {status === 'todo' ? (
                adding ? (
                  <>
                  <input
                    ref={field}
                    autoFocus
                    className="tasks-add-field"
                    aria-label="New task"
                    aria-describedby={Array.from(text).length >= TASK_TITLE_MAX ? 'tasks-add-limit' : undefined}
                    placeholder="What is the task?"
                    maxLength={TASK_TITLE_MAX}
                    value={text}
                    onChange={(e) => setText(e.target.value)}
                    onKeyDown={(e) => {
                      if (e.key === 'Enter') {
                        e.preventDefault();
                        void add();
                      } else if (e.key === 'Escape') {
                        setText('');
                        setAdding(false);
                        setRefocus(true);
                      }
                    }}
                    onBlur={() => {
                      if (!text.trim()) setAdding(false);
                    }}
                  />
                  {Array.from(text).length >= TASK_TITLE_MAX ? (
                    <small id="tasks-add-limit" className="tasks-add-limit" role="status">
                      Keep the task to {TASK_TITLE_MAX} characters.
                    </small>
                  ) : null}
                  </>
                ) : (
                  <button ref={addButton} type="button" className="tasks-add" onClick={() => setAdding(true)}>
                    <Icon name="plus" size={14} strokeWidth={2} /> Add a task
                  </button>
                )
              ) : null}
            </section>
          );
        })}
      </div>
      {selected && selectedTask ? (
        <TaskEditor key={selectedTask.id} task={selectedTask} anchor={selected.rect} focusName={selected.byKeys} projects={projects.active} today={today} tomorrow={addDaysToKey(today, 1)} onClose={closeEditor} refresh={refresh} say={say} />
      ) : null}
    </div>
  );
}
