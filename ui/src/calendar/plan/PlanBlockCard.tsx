// One plan item on the grid: a task with its checkbox and fill, or a locked
// block from the user's calendar with its checklist.
import type { CSSProperties, KeyboardEvent } from 'react';
import { DashIcon } from '../../kit/controls/DashIcon';
import { formatMinutesShort } from '../../kit/data/ranges';
import { projectTone } from '../../kit/timeline/tones';
import { formatMinutesRange } from '../../kit/services/timeFormat';
import type { PlanItem } from '../calendarModel';
import type { PlanApi } from './planApi';
import { errorMessage } from '../../kit/services/errorMessage';
import { fillShare, type CoverFacts } from './planCovers';
import type { Range } from './planRange';

export interface PlanBlockCardProps {
  item: PlanItem;
  date: string;
  range: Range;
  box: { top: number; height: number };
  lane: number;
  lanes: number;
  plan: PlanApi;
  facts: CoverFacts;
  active: boolean;
  onOpen: () => void;
}

// The block's padding with its project tab, and one line of its name (calendar.css).
const TAB_PX = 20;
const TITLE_LINE_PX = 15;

export function planItemName(item: PlanItem, plan: Pick<PlanApi, 'projectOf'>): string {
  return item.title.trim() || plan.projectOf(item.projectId).name;
}

export function PlanBlockCard({ item, range, box, lane, lanes, plan, facts, active, onOpen }: PlanBlockCardProps) {
  const project = plan.projectOf(item.projectId);
  const tone = projectTone(item.projectId);
  const locked = item.source === 'calendar';
  const done = item.task?.status === 'done';
  const name = planItemName(item, plan);
  const time = formatMinutesRange(range.startMinute, range.endMinute, plan.timeFormat);
  const projectName = project.real ? project.name : 'Uncategorized';
  const checklistDone = item.tasks.filter((t) => t.status === 'done').length;
  const label = [
    [name, projectName, time].join(', '),
    facts.covered ? `, ${formatMinutesShort(facts.trackedMinutes)} tracked` : '',
    facts.covered && facts.overMinutes >= 5 ? `, ${formatMinutesShort(facts.overMinutes)} over` : '',
    item.tasks.length ? `, ${checklistDone} of ${item.tasks.length} done` : '',
    '. ',
    facts.missed ? 'Missed' : 'Planned',
    '. Press Enter to edit.',
  ].join('');
  const onKey = (e: KeyboardEvent) => {
    if (e.target !== e.currentTarget || (e.key !== 'Enter' && e.key !== ' ')) return;
    e.preventDefault();
    onOpen();
  };
  const toggle = async () => {
    try {
      await plan.toggleDone(item);
      await plan.refresh();
    } catch (err) {
      plan.say(`The task could not be saved: ${errorMessage(err)}`);
    }
  };
  const lines = Math.max(0, Math.floor((box.height - 50) / 20));
  const shown = item.tasks.length > lines ? item.tasks.slice(0, Math.max(0, lines - 1)) : item.tasks;
  // Lines of name the block has room for under its project tab (a calendar block keeps one, its
  // time line and checklist go below); at most four, as on the board.
  const titleLines = locked ? 1 : Math.min(4, Math.max(1, Math.floor((box.height - TAB_PX) / TITLE_LINE_PX)));
  // A block too low for the tab and a line of name (a quarter of an hour) shows the name alone.
  const compact = box.height < TAB_PX + TITLE_LINE_PX;
  const style = { ...tone.style, '--plan-title-lines': titleLines, top: box.top, height: box.height, left: `calc(${(lane / lanes) * 100}% + 2px)`, width: `calc(${100 / lanes}% - 4px)` } as CSSProperties;
  return (
    <div
      role="button"
      tabIndex={0}
      aria-label={label}
      data-plan-id={item.id}
      className={['plan-block', tone.className, active ? 'is-active' : '', locked ? 'is-locked' : '', facts.covered ? 'is-covered' : '', facts.missed ? 'is-missed' : '', done ? 'is-done' : '', item.task ? 'is-task' : '', compact ? 'is-compact' : ''].filter(Boolean).join(' ')}
      style={style}
      onKeyDown={onKey}
    >
      {!locked ? <span className="plan-edge plan-edge-start" data-handle="start" aria-hidden /> : null}
      {item.task && facts.covered ? <span className="plan-fill" style={{ height: `${fillShare(facts) * 100}%` }} aria-hidden /> : null}
      <span className="plan-tab">{projectName}</span>
      {item.task ? (
        <span className="plan-title">
          <input type="checkbox" checked={done} aria-label={`${done ? 'Reopen' : 'Finish'} ${item.title}`} onChange={() => void toggle()} />
          <span title={item.task.title}>{item.task.title}</span>
        </span>
      ) : (
        <>
          <span className="plan-title">
            <DashIcon name="calendar" size={14} />
            <span title={item.title || name}>{item.title || name}</span>
          </span>
          <span className="plan-line">
            {facts.covered ? `${formatMinutesShort(facts.trackedMinutes)} of ${formatMinutesShort(facts.plannedMinutes)}` : facts.missed ? 'Missed' : time}
            {facts.covered && facts.overMinutes >= 5 ? ` · +${formatMinutesShort(facts.overMinutes)}` : ''}
            {facts.covered && item.tasks.length ? ` · ${checklistDone} of ${item.tasks.length} done` : ''}
          </span>
          {shown.length ? (
            <ul className="plan-checklist">
              {shown.map((t) => (
                <li key={t.id} className={t.status === 'done' ? 'is-done' : undefined}>
                  {t.title}
                </li>
              ))}
              {shown.length < item.tasks.length ? <li>+{item.tasks.length - shown.length} more</li> : null}
            </ul>
          ) : null}
        </>
      )}
      {!locked ? <span className="plan-edge plan-edge-end" data-handle="end" aria-hidden /> : null}
    </div>
  );
}
