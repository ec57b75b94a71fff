// A task's name, edited where it stands (the board's task editor, the plan's
// editor of a task): left by Enter or a press elsewhere, it is saved trimmed;
// an empty or unchanged name puts the stored one back. Enter hands the focus to
// the editor around the field when one is given, so the keyboard stays in it.
import type { Ref, RefObject } from 'react';
import { updateTask, type TaskView } from '../../kit/data/planWrappers';
import { focusShown } from '../../kit/services/inputModality';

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
  /** Where Enter moves the focus (the field is left, so its name is saved); else it just blurs. */
  leaveTo?: RefObject<HTMLElement | null>;
}

export function TaskNameField({ task, title, setTitle, run, inputRef, className, placeholder, leaveTo }: TaskNameFieldProps) {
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
          if (leaveTo?.current) focusShown(leaveTo.current);
          else e.currentTarget.blur();
        }
      }}
    />
  );
}
