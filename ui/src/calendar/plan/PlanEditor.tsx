// The small editor of one plan item: its name, project, time and status, or
// for a block from the user's calendar only what it is.
import { useEffect, useRef, useState } from 'react';
import { CalendarDays } from 'lucide-react';
import { Float, visibleRect } from '../../kit/controls/Float';
import { deleteTask, scheduleTask, TASK_STATUSES, updateTask, type TaskStatus } from '../../kit/data/planWrappers';
import { formatMinutesRange } from '../../kit/services/timeFormat';
import { ProjectSelect } from '../ProjectSelect';
import { TaskNameField } from '../tasks/TaskNameField';
import type { PlanApi } from './planApi';
import { errorMessage } from '../../kit/services/errorMessage';
import { fitPlanRange, itemsOfDay, rangeOf, timeTextAt, type FitKind, type Range, type TimeBarEdge } from './planRange';
import { TimeBar } from './TimeBar';
import { usePendingFocus } from '../usePendingFocus';

// The plan editor's own status words (the board says "In progress").
const STATUS_WORDS = { todo: 'To do', doing: 'Doing', done: 'Done' } as const;
const FIT_OF: Record<TimeBarEdge, FitKind> = { move: 'move', start: 'resize-start', end: 'resize-end' };

export function PlanEditor({ plan }: { plan: PlanApi }) {
  const target = plan.editor;
  const item = target ? plan.blocks.find((b) => b.id === target.blockId) : undefined;
  const panel = useRef<HTMLDivElement | null>(null);
  const name = usePendingFocus<HTMLInputElement>();
  const body = useRef<HTMLDivElement>(null);
  const [title, setTitle] = useState(item?.title ?? '');
  const [busy, setBusy] = useState(false);
  const [anchor, setAnchor] = useState(target?.anchor ?? null);
  const { setEditor } = plan;
  const blockId = target?.blockId;
  const focusTitle = target?.focusTitle;
  const itemTitle = item?.title;
  const hasItem = !!item;
  // Each new target starts from the rectangle it was opened at (the lane head for "Add a block"),
  // until its item is seen on the page.
  const targetAnchor = target?.anchor ?? null;
  useEffect(() => {
    setAnchor(targetAnchor);
  }, [targetAnchor]);

  useEffect(() => {
    setTitle(itemTitle ?? '');
  }, [itemTitle, blockId]);

  // Follow the item on the page; close on a press outside it and the panel, or Escape.
  useEffect(() => {
    if (!blockId) return;
    const follow = () => {
      const el = document.querySelector(`[data-plan-id="${CSS.escape(blockId)}"]`);
      const r = el ? visibleRect(el) : null;
      if (r) setAnchor((old) => (old && old.left === r.left && old.top === r.top && old.right === r.right && old.bottom === r.bottom ? old : r));
    };
    follow();
    const onDown = (e: PointerEvent) => {
      const t = e.target as Element;
      if (panel.current?.contains(t) || t.closest?.('[data-plan-id]') || t.closest?.('.project-select-list')) return;
      setEditor(null);
    };
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape') return;
      e.stopPropagation();
      setEditor(null);
    };
    window.addEventListener('scroll', follow, true);
    window.addEventListener('resize', follow);
    document.addEventListener('pointerdown', onDown, true);
    document.addEventListener('keydown', onKey);
    return () => {
      window.removeEventListener('scroll', follow, true);
      window.removeEventListener('resize', follow);
      document.removeEventListener('pointerdown', onDown, true);
      document.removeEventListener('keydown', onKey);
    };
  }, [blockId, setEditor]);

  // A new item (drawn, or added from the head) is scrolled into the grid's view, and its name
  // takes the keyboard as soon as its field is drawn and shown.
  const wantName = name.want;
  useEffect(() => {
    wantName(!!focusTitle && !!blockId);
  }, [focusTitle, blockId, wantName]);
  useEffect(() => {
    if (!focusTitle || !blockId || !hasItem) return;
    document.querySelector(`[data-plan-id="${CSS.escape(blockId)}"]`)?.scrollIntoView?.({ block: 'nearest' });
  }, [focusTitle, blockId, hasItem]);

  if (!target || !item) return null;
  const range = rangeOf(item, target.date);
  const time = formatMinutesRange(range.startMinute, range.endMinute, plan.timeFormat);
  const task = item.task;
  const save = async (failure: string, write: () => Promise<unknown>) => {
    setBusy(true);
    try {
      await write();
      await plan.refresh();
    } catch (err) {
      plan.say(`${failure}: ${errorMessage(err)}`);
    } finally {
      setBusy(false);
    }
  };
  const commitTime = (next: Range, edge: TimeBarEdge) => {
    const others = itemsOfDay(plan.blocks, target.date)
      .filter((b) => b.id !== item.id)
      .map((b) => rangeOf(b, target.date));
    const fitted = fitPlanRange(FIT_OF[edge], next, others);
    if (!fitted) {
      plan.say('That time is already planned');
      return;
    }
    void save('The time could not be saved', () => plan.moveTo(item, timeTextAt(target.date, fitted.startMinute), timeTextAt(target.date, fitted.endMinute)));
  };
  const setStatus = (status: TaskStatus) => {
    if (!task || status === task.status) return;
    void save('The status could not be saved', () => scheduleTask({ id: task.id, plannedDate: task.plannedDate, startTime: task.startTime, endTime: task.endTime, status }));
  };
  const remove = async () => {
    if (!task) return;
    setEditor(null);
    try {
      await deleteTask(task.id);
      await plan.refresh();
      plan.say('Task deleted');
    } catch {
      // A failed deletion says only that it failed.
      plan.say('The task could not be deleted');
    }
  };
  const project = plan.projectOf(item.projectId);
  const options = project.real && !plan.projects.some((p) => p.id === project.id) ? [...plan.projects, project] : plan.projects;
  return (
    <Float open anchor={anchor} variant="panel" role="dialog" aria-label={`Edit ${item.title}`} sides={['right', 'left', 'bottom', 'top']} floatRef={panel} className="plan-editor" style={{ width: 344 }}>
      {task ? (
        // The editor's body takes the focus when Enter leaves the name. While a save runs the
        // controls below are held (aria-disabled), never disabled, so Tab from the name, which
        // saves it, lands on the project and the keyboard stays in the editor.
        <div className="plan-editor-body" ref={body} tabIndex={-1}>
          <TaskNameField task={task} title={title} setTitle={setTitle} run={save} inputRef={name.ref} className="plan-editor-name" placeholder="What is the task?" leaveTo={body} />
          <ProjectSelect
            value={task.projectId}
            options={options}
            allowNone={false}
            disabled={busy}
            onChange={(id) => void save('The project could not be saved', () => updateTask({ id: task.id, title: task.title, projectId: id, done: task.status === 'done', estimateMinutes: task.estimateMinutes }))}
          />
          <TimeBar key={item.id} range={range} date={target.date} format={plan.timeFormat} color={project.real ? project.color : null} disabled={busy} onCommit={commitTime} />
          <div role="radiogroup" aria-label="Status" className="plan-editor-status">
            {TASK_STATUSES.map((s) => (
              <button key={s} type="button" role="radio" aria-checked={task.status === s} aria-disabled={busy || undefined} onClick={() => !busy && setStatus(s)}>
                {STATUS_WORDS[s]}
              </button>
            ))}
          </div>
          <button type="button" className="plan-editor-delete" onClick={() => void remove()}>
            Delete task
          </button>
        </div>
      ) : (
        <>
          <strong>{item.title || 'Calendar event'}</strong>
          <p className="plan-editor-note">
            <CalendarDays size={14} aria-hidden /> {time}, from your calendar. It changes there.
          </p>
        </>
      )}
    </Float>
  );
}
