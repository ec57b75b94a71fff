// A tracked session on the grid, and a group of short sessions folded into one block.
import type { CSSProperties } from 'react';
import { AppWindow, ChevronDown, Layers } from 'lucide-react';
import { Icon } from '../../kit/components/icons';
import { AppIcon } from '../../kit/controls/AppIcon';
import { formatDayLabel } from '../../kit/data/ranges';
import { projectById } from '../../kit/data/viewModels';
import { projectTone } from '../../kit/timeline/tones';
import { minutesLabel, sessionHeadline, sessionLabel, sliceText, sliceTimeLabel, type CalendarSession } from '../../kit/timeline/noteSlices';
import { SplitBar } from '../../kit/timeline/SessionFacts';
import type { SessionGroup } from '../../kit/timeline/geometry';
import { formatClockRange, formatTime, type TimeFormat } from '../../kit/services/timeFormat';
import { hoverHandlers } from '../hoverHandlers';
import { isThin, noteLines, sizeClass, type Positioned, type SizeClass } from './gridLayout';

export const sessionTimeText = (s: Pick<CalendarSession, 'isLive' | 'startMs' | 'start' | 'end'>, format: TimeFormat) =>
  s.isLive ? `${formatTime(s.startMs, format)} – now` : formatClockRange(s.start, s.end, format);

interface BlockProps {
  block: Positioned;
  week: boolean;
  format: TimeFormat;
  inTask: boolean;
  onOpen: (el: HTMLElement) => void;
  onHover: (key: string | null, el?: HTMLElement) => void;
}

const place = (b: Positioned): CSSProperties => ({ top: b.top, height: b.height, left: `calc(${(b.lane / b.lanes) * 100}% + 2px)`, width: `calc(${100 / b.lanes}% - 4px)` });

/** The first application's icon: 14 slim / 16 in Week; 16 slim, 18 short, 20 medium and tall in Day. */
export function blockIconSize(size: SizeClass, week: boolean): number {
  if (week) return size === 'slim' ? 14 : 16;
  return size === 'slim' ? 16 : size === 'short' ? 18 : 20;
}

/** As many lines as fit; when more exist the last line is given to "+{n} more". No line, no log. */
export function fitLines<T>(items: readonly T[], lines: number): { shown: T[]; more: number } {
  if (lines <= 0) return { shown: [], more: 0 };
  if (items.length <= lines) return { shown: [...items], more: 0 };
  const shown = items.slice(0, Math.max(0, lines - 1));
  return { shown, more: items.length - shown.length };
}

export function SessionBlock({ block, week, format, inTask, onOpen, onHover }: BlockProps) {
  if (block.kind !== 'session') return null;
  const s = block.record as CalendarSession;
  const size = sizeClass(block.height, week);
  const label = sessionLabel(s);
  const project = projectById(s.projectId);
  const tab = project.real ? project.name : 'Uncategorized';
  const tone = projectTone(s.projectId);
  const time = sessionTimeText(s, format);
  const noted = s.slices.filter((sl) => sl.span && sliceText(sl) !== 'No note' && sl.span.id !== s.describedId && sl.span.id !== label.id);
  const log = fitLines(noted, noteLines(block.height, week));
  const notes = s.notes.length;
  const aria = [label.text, tab, formatDayLabel(s.date), time, s.detail || s.durationLabel].join(', ') + (notes ? `, ${notes} ${notes === 1 ? 'note' : 'notes'}` : '');
  const [app, ...otherApps] = s.apps;
  const iconSize = blockIconSize(size, week);
  const tallDay = size === 'tall' && !week;
  const extra = tallDay ? otherApps.slice(0, 3) : [];
  const extraMore = tallDay ? otherApps.length - extra.length : 0;
  const thin = isThin(block.height);
  return (
    <button
      type="button"
      className={['cal-block', `is-${size}`, tone.className, s.active < 0.5 ? 'is-away' : '', inTask ? 'is-in-task' : '', label.noted ? '' : 'is-unnoted', week && size === 'tall' && !log.shown.length ? 'is-wrapping' : '', thin ? 'is-thin' : ''].filter(Boolean).join(' ')}
      style={{ ...tone.style, ...place(block) } as CSSProperties}
      aria-label={aria}
      data-session-id={s.id}
      onClick={(e) => onOpen(e.currentTarget)}
      {...hoverHandlers(block.key, onHover)}
    >
      {size !== 'slim' ? <span className="cal-block-tab">{tab}</span> : null}
      <span className="cal-block-head">
        {app ? <AppIcon name={app.name} iconKey={app.iconKey} size={iconSize} /> : <AppWindow className="cal-block-generic" size={iconSize} aria-hidden />}
        {size === 'slim' ? <span className="cal-block-tab">{tab}</span> : null}
        <span className="cal-block-label">{label.text}</span>
        {size === 'slim' && !week ? <span className="cal-block-time">{time}</span> : null}
        {size !== 'slim' && !week ? <Icon name="arrow-up-right" className="cal-block-arrow" size={14} strokeWidth={2} /> : null}
      </span>
      {size !== 'slim' ? (
        <span className="cal-block-time">
          {time}
          {!week ? ` · ${s.durationLabel}` : ''}
        </span>
      ) : null}
      {log.shown.length || log.more ? (
        <span className="cal-block-notes">
          {log.shown.map((sl) => (
            <span key={sl.key}>
              <span className="cal-block-note-time">{sliceTimeLabel(sl, format)}</span> {sliceText(sl)}
            </span>
          ))}
          {log.more ? <span className="cal-block-more">+{log.more} more {log.more === 1 ? 'note' : 'notes'}</span> : null}
        </span>
      ) : null}
      {tallDay ? (
        <span className="cal-block-foot">
          <span>{s.break >= 1 ? `${Math.round(s.break)}m break included` : s.active < 0.5 ? 'Away' : 'Active'}</span>
          {extra.length ? (
            <span className="cal-block-apps">
              {extra.map((a) => (
                <AppIcon key={a.id} name={a.name} iconKey={a.iconKey} size={18} />
              ))}
              {extraMore > 0 ? <span className="cal-block-plus">+{extraMore}</span> : null}
            </span>
          ) : null}
        </span>
      ) : null}
      <SplitBar split={s} className="cal-split" />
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
  const log = fitLines(g.members as CalendarSession[], noteLines(block.height, week));
  const thin = isThin(block.height);
  return (
    <button
      type="button"
      className={['cal-block', 'cal-group', `is-${size}`, tone.className, expanded ? 'is-expanded' : '', inTask ? 'is-in-task' : '', thin ? 'is-thin' : ''].filter(Boolean).join(' ')}
      style={{ ...tone.style, ...place(block) } as CSSProperties}
      aria-label={`${g.count} short sessions, ${range}, ${minutes}m tracked, ${projects.join(', ')}. Show them.`}
      aria-haspopup="dialog"
      aria-expanded={expanded}
      data-group-key={g.key}
      onClick={(e) => onOpen(e.currentTarget)}
      {...hoverHandlers(block.key, onHover)}
    >
      <span className="cal-block-head">
        <Layers className="cal-group-icon" size={14} aria-hidden />
        <span className="cal-block-label">
          <span className="cal-group-long">{g.count} short sessions</span>
          <span className="cal-group-short">{g.count} short</span>
        </span>
        {size === 'slim' && !week ? <span className="cal-block-time">{range}</span> : null}
        {!(size === 'slim' && week) ? <ChevronDown className="cal-block-chevron" size={14} aria-hidden /> : null}
      </span>
      {size !== 'slim' ? (
        <span className="cal-block-time">
          {range}
          {!week ? ` · ${minutesLabel(g.minutes)}` : ''}
        </span>
      ) : null}
      {(size === 'medium' || size === 'tall') && (week || projects.length > 1) ? <span className="cal-block-projects">{projects.join(' · ')}</span> : null}
      {log.shown.length || log.more ? (
        <span className="cal-block-notes">
          {log.shown.map((m) => (
            <span key={m.id}>
              <span className="cal-block-note-time">{formatTime(m.startMs, format)}</span> {sessionHeadline(m)}
            </span>
          ))}
          {log.more ? <span className="cal-block-more">+{log.more} more</span> : null}
        </span>
      ) : null}
      <SplitBar split={split} className="cal-split" />
    </button>
  );
}
