// The small pieces a session is shown with on the calendar and in the drawer:
// its split bar and legend, the log of its notes and the hover card of facts.
import { AppIcon } from '../controls/AppIcon';
import type { ProjectView } from '../data/viewModels';
import { formatClockRange, formatTime, type TimeFormat } from '../services/timeFormat';
import { topApps } from './geometry';
import { minutesLabel, sliceText, sliceTimeLabel, type Slice } from './noteSlices';
import type { SessionDetail } from './sessionDetail';
import './sessionFacts.css';

export interface Split {
  active: number;
  idle: number;
  break: number;
}

const PARTS = ['active', 'idle', 'break'] as const;

export function SplitBar({ split, className }: { split: Split; className?: string }) {
  return (
    <span className={['nl-splitbar', className].filter(Boolean).join(' ')} aria-hidden="true">
      {PARTS.filter((k) => split[k] > 0).map((k) => (
        <span key={k} className={`is-${k}`} style={{ flexGrow: split[k] }} />
      ))}
    </span>
  );
}

/** "45m active · 5m idle", with each part's share when asked; "Nothing recorded yet" when all are zero. */
export function splitLegendParts(split: Split, shares = false): string[] {
  const parts = PARTS.filter((k) => split[k] > 0);
  const sum = parts.reduce((s, k) => s + split[k], 0);
  return parts.map((k) => `${minutesLabel(split[k])} ${k}${shares ? ` ${Math.round((split[k] / sum) * 100)}%` : ''}`);
}

export function SplitLegend({ split, shares = false, className }: { split: Split; shares?: boolean; className?: string }) {
  const parts = splitLegendParts(split, shares);
  const cls = ['nl-splitlegend', className].filter(Boolean).join(' ');
  if (!parts.length) return <p className={cls}>Nothing recorded yet</p>;
  return (
    <p className={cls}>
      {PARTS.filter((k) => split[k] > 0).map((k, i) => (
        <span key={k} className={`is-${k}`}>
          {parts[i]}
        </span>
      ))}
    </p>
  );
}

/** The rows a note log shows: all of them, or the first and last few around a "{n} more" row. */
export function noteLogRows<T>(slices: readonly T[], max?: number): (T | { more: number })[] {
  if (max === undefined || slices.length <= max) return [...slices];
  const r = Math.min(2, max - 1);
  const head = Math.max(1, max - r - 1);
  const tail = r > 0 ? slices.slice(slices.length - r) : [];
  return [...slices.slice(0, head), { more: slices.length - head - tail.length }, ...tail];
}

export function NoteLog({ slices, timeFormat, max, empty = 'No note', className }: { slices: readonly Slice[]; timeFormat: TimeFormat; max?: number; empty?: string; className?: string }) {
  const cls = ['nl-notelog', className].filter(Boolean).join(' ');
  if (!slices.some((s) => s.span)) return <p className={`${cls} is-empty`}>{empty}</p>;
  return (
    <ol className={cls}>
      {noteLogRows(slices, max).map((row) =>
        'more' in row ? (
          <li key="more" className="is-more">
            {row.more} more
          </li>
        ) : (
          <li key={row.key} data-kind={row.kind}>
            <span className="nl-notelog-time">{sliceTimeLabel(row, timeFormat)}</span> <span className="nl-notelog-text">{sliceText(row)}</span>
          </li>
        ),
      )}
    </ol>
  );
}

export interface FactsCardProps {
  details: SessionDetail;
  title: string;
  subtitle?: string | null;
  projects: readonly Pick<ProjectView, 'id' | 'name' | 'color'>[];
  slices: readonly Slice[];
  timeFormat: TimeFormat;
  hint?: string;
}

/** The hover card of a session or a group: projects, title, times, split, apps and notes. */
export function FactsCard({ details, title, subtitle, projects, slices, timeFormat, hint }: FactsCardProps) {
  const minutes = details.active + details.idle + details.break;
  const time = details.isLive ? `${formatTime(details.startMs, timeFormat)} – now` : formatClockRange(details.start, details.end, timeFormat);
  const apps = topApps(details.apps, 3);
  return (
    <div className="nl-facts">
      <div className="nl-facts-projects">
        {projects.slice(0, 3).map((p) => (
          <span key={p.id}>
            <span className="nl-dot" style={{ background: p.color }} aria-hidden="true" /> {p.name}
          </span>
        ))}
        {projects.length > 3 ? <span>+{projects.length - 3}</span> : null}
      </div>
      <strong className="nl-facts-title">{title}</strong>
      {subtitle ? <span className="nl-facts-sub">{subtitle}</span> : null}
      <span className="nl-facts-time">
        {time} · {minutesLabel(minutes)}
        {details.count > 1 ? ` in ${details.count} sessions` : ''}
      </span>
      <SplitBar split={details} />
      <SplitLegend split={details} />
      {apps.shown.length ? (
        <ul className="nl-facts-apps" aria-label="Applications">
          {apps.shown.map((a) => (
            <li key={a.id} aria-label={`${a.name}, ${minutesLabel(a.minutes || a.tracked)}`}>
              <AppIcon name={a.name} iconKey={a.iconKey} size={16} /> <span>{minutesLabel(a.minutes || a.tracked)}</span>
            </li>
          ))}
          {apps.more > 0 ? <li aria-label={`${apps.more} more ${apps.more === 1 ? 'app' : 'apps'}`}>+{apps.more}</li> : null}
        </ul>
      ) : null}
      <NoteLog slices={slices} timeFormat={timeFormat} max={6} />
      {hint ? <small className="nl-facts-hint">{hint}</small> : null}
    </div>
  );
}
