// A tracked session on the grid, and a group of short sessions folded into one block.
import type { CSSProperties, FocusEvent, MouseEvent } from 'react';
import { Layers } from 'lucide-react';
import { AppIcon } from '../../controls/AppIcon';
import { formatDayLabel } from '../../data/ranges';
import { projectById } from '../../data/viewModels';
import { projectTone } from '../../timeline/tones';
import { sessionHeadline, sessionLabel, sliceText, sliceTimeLabel, type CalendarSession } from '../../timeline/noteSlices';
import type { SessionGroup } from '../../timeline/geometry';
import { formatClockRange, formatTime, type TimeFormat } from '../../services/timeFormat';
import { noteLines, sizeClass, type Positioned } from './gridLayout';

export const sessionTimeText = (s: Pick<CalendarSession, 'isLive' | 'startMs' | 'start' | 'end'>, format: TimeFormat) =>
  s.isLive ? `${formatTime(s.startMs, format)} – now` : formatClockRange(s.start, s.end, format);

export function SplitBar({ split }: { split: { active: number; idle: number; break: number } }) {
  return (
    <span className="cal-split" aria-hidden>
      {(['active', 'idle', 'break'] as const)
        .filter((k) => split[k] > 0)
        .map((k) => (
          <span key={k} className={`cal-split-${k}`} style={{ flexGrow: split[k] }} />
        ))}
    </span>
  );
}

interface BlockProps {
  block: Positioned;
  week: boolean;
  format: TimeFormat;
  inTask: boolean;
  onOpen: (el: HTMLElement) => void;
  onHover: (key: string | null, el?: HTMLElement) => void;
}

const place = (b: Positioned): CSSProperties => ({ top: b.top, height: b.height, left: `calc(${(b.lane / b.lanes) * 100}% + 2px)`, width: `calc(${100 / b.lanes}% - 4px)` });

function hoverHandlers(key: string, onHover: BlockProps['onHover']) {
  return {
    onMouseEnter: (e: MouseEvent<HTMLElement>) => onHover(key, e.currentTarget),
    onMouseLeave: () => onHover(null),
    onFocus: (e: FocusEvent<HTMLElement>) => {
      if (e.currentTarget.matches(':focus-visible')) onHover(key, e.currentTarget);
    },
    onBlur: () => onHover(null),
    onPointerDown: () => onHover(null),
  };
}

export function SessionBlock({ block, week, format, inTask, onOpen, onHover }: BlockProps) {
  if (block.kind !== 'session') return null;
  const s = block.record as CalendarSession;
  const size = sizeClass(block.height, week);
  const label = sessionLabel(s);
  const project = projectById(s.projectId);
  const tone = projectTone(s.projectId);
  const time = sessionTimeText(s, format);
  const lines = noteLines(block.height, week);
  const noted = s.slices.filter((sl) => sl.span && sliceText(sl) !== 'No note' && sl.span.id !== s.describedId);
  const shown = noted.length > lines ? noted.slice(0, Math.max(0, lines - 1)) : noted;
  const notes = s.notes.length;
  const aria = [label.text, project.real ? project.name : 'Uncategorized', formatDayLabel(s.date), time, s.detail || s.durationLabel].join(', ') + (notes ? `, ${notes} ${notes === 1 ? 'note' : 'notes'}` : '');
  const app = s.apps[0];
  return (
    <button
      type="button"
      className={['cal-block', `is-${size}`, tone.className, s.active < 0.5 ? 'is-away' : '', inTask ? 'is-in-task' : '', label.noted ? '' : 'is-unnoted'].filter(Boolean).join(' ')}
      style={{ ...tone.style, ...place(block) } as CSSProperties}
      aria-label={aria}
      data-session-id={s.id}
      onClick={(e) => onOpen(e.currentTarget)}
      {...hoverHandlers(block.key, onHover)}
    >
      <span className="cal-block-tab">{project.real ? project.name : 'Uncategorized'}</span>
      <span className="cal-block-head">
        {app ? <AppIcon name={app.name} iconKey={app.iconKey} size={week ? 14 : 16} /> : null}
        <span className="cal-block-label">{label.text}</span>
        {size === 'slim' && !week ? <span className="cal-block-time">{time}</span> : null}
      </span>
      {size !== 'slim' ? (
        <span className="cal-block-time">
          {time}
          {!week ? ` · ${s.durationLabel}` : ''}
        </span>
      ) : null}
      {shown.length ? (
        <span className="cal-block-notes">
          {shown.map((sl) => (
            <span key={sl.key}>
              {sliceTimeLabel(sl, format)} {sliceText(sl)}
            </span>
          ))}
          {shown.length < noted.length ? <span>+{noted.length - shown.length} more {noted.length - shown.length === 1 ? 'note' : 'notes'}</span> : null}
        </span>
      ) : null}
      {size === 'tall' && !week ? <span className="cal-block-foot">{s.break >= 1 ? `${Math.round(s.break)}m break included` : s.active < 0.5 ? 'Away' : 'Active'}</span> : null}
      <SplitBar split={s} />
    </button>
  );
}

export function GroupBlock({ block, week, format, inTask, onOpen, onHover, expanded }: BlockProps & { expanded: boolean }) {
  if (block.kind !== 'group') return null;
  const g = block as SessionGroup & Positioned;
  const size = sizeClass(block.height, week);
  const projects = g.projectIds.map((id) => projectById(id).name);
  const tone = g.projectIds.length === 1 ? projectTone(g.projectIds[0]) : { className: 'cal-project-3', style: {} };
  const range = formatClockRange(g.start, g.end, format);
  const minutes = Math.round(g.minutes);
  const split = g.members.reduce((acc, m) => ({ active: acc.active + m.active, idle: acc.idle + m.idle, break: acc.break + m.break }), { active: 0, idle: 0, break: 0 });
  return (
    <button
      type="button"
      className={['cal-block', 'cal-group', `is-${size}`, tone.className, expanded ? 'is-expanded' : '', inTask ? 'is-in-task' : ''].filter(Boolean).join(' ')}
      style={{ ...tone.style, ...place(block) } as CSSProperties}
      aria-label={`${g.count} short sessions, ${range}, ${minutes}m tracked, ${projects.join(', ')}. Show them.`}
      aria-haspopup="dialog"
      aria-expanded={expanded}
      onClick={(e) => onOpen(e.currentTarget)}
      {...hoverHandlers(block.key, onHover)}
    >
      <span className="cal-block-head">
        <Layers size={14} aria-hidden />
        <span className="cal-block-label">{g.count} short sessions</span>
        {size === 'slim' && !week ? <span className="cal-block-time">{range}</span> : null}
      </span>
      {size !== 'slim' ? <span className="cal-block-time">{range}{!week ? ` · ${minutes}m` : ''}</span> : null}
      {(size === 'medium' || size === 'tall') && (week || projects.length > 1) ? <span className="cal-block-projects">{projects.join(' · ')}</span> : null}
      <SplitBar split={split} />
    </button>
  );
}

export { sessionHeadline };
