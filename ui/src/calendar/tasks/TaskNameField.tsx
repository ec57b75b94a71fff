// A task's name, edited where it stands (the board's task editor, the plan's
// editor of a task): left by Enter or a press elsewhere, it is saved trimmed;
// an empty or unchanged name puts the stored one back.
import type { Ref } from 'react';
import { updateTask, type TaskView } from '../../kit/data/planWrappers';

export interface TaskNameFieldProps {
  task: TaskView;
  /** The name as typed, held by the editor. */
  title: string;
  setTitle: (title: string) => void;
  /** The editor's way to write: on failure it says `failure`. */
  run: (failure: string, write: () => Promise<unknown>) => Promise<void>;
  inputRef?: Ref<HTMLInputElement>;
  className?: string;
  placeholder?: string;
}

export function TaskNameField({ task, title, setTitle, run, inputRef, className, placeholder }: TaskNameFieldProps) {
  const saveName = () => {
    const next = title.trim();
    if (!next || next === task.title) {
      setTitle(task.title);
      return;
    }
    void run('The name could not be saved', () => updateTask({ id: task.id, title: next, projectId: task.projectId, done: task.status === 'done', estimateMinutes: task.estimateMinutes }));
  };
  return (
    <input
      ref={inputRef}
      className={className}
      aria-label="Task"
      placeholder={placeholder}
      maxLength={200}
      value={title}
      onChange={(e) => setTitle(e.target.value)}
      onBlur={saveName}
      onKeyDown={(e) => {
        if (e.key === 'Enter') {
          e.preventDefault();
          e.currentTarget.blur();
        }
      }}
    />
  );
}
