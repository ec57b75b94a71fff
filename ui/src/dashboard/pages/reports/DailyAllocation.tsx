// Each day of a range as a bar stacked by project, with a day inspector.
import { useMemo, useState } from 'react';
import type { SessionRecord } from '../../../kit/data/sessionRecord';
import { dailyBreakdown } from '../../../kit/data/summaries';
import { formatMinutesShort } from '../../../kit/data/ranges';
import { monthDay } from '../../../kit/data/dashboardFormat';
import { projectById } from '../../../kit/data/viewModels';
import { useProjects } from '../../../kit/data/hooks';
import '../pages.css';
import { formatDateLabel } from '../../../kit/services/dateLabels';
import { allocationMax } from './reportSummary';
import { PanelHeader } from '../shared/analyticsKit';

export interface DailyAllocationProps {
  records: readonly SessionRecord[];
  range: { start: string; end: string };
  caption?: string;
  compact?: boolean;
  selected?: string | null;
  onSelect?: (day: string | null) => void;
}

export function DailyAllocation({ records, range, caption, compact = false, selected: shared, onSelect }: DailyAllocationProps) {
  const [own, setOwn] = useState<string | null>(null);
  const selected = onSelect ? (shared ?? null) : own;
  const select = onSelect ?? setOwn;
  const days = useMemo(() => dailyBreakdown(records, range), [records, range]);
  const { withUnassigned } = useProjects();
  const projectIds = useMemo(() => panelProjectOrder(withUnassigned.map((p) => p.id), days), [withUnassigned, days]);
  // The columns grow in on mount and again for every new range.
  const rangeKey = `${range.start}:${range.end}`;
  const max = allocationMax(Math.max(0, ...days.map((d) => d.total)));
  const short = days.length <= 7;
  const picked = days.find((d) => d.date === selected);
  return (
    <section className="nl-card nl-allocation">
      <PanelHeader title="Daily allocation" subtitle={`${caption ? `${caption} · ` : ''}${monthDay(range.start)} – ${monthDay(range.end)}`}>
        <ul className="nl-legend">
          {projectIds.map((id) => (
            <li key={id}>
              <span className="dot" style={{ background: projectById(id).color }} />
              {projectById(id).name}
            </li>
          ))}
          {compact ? null : <li className="nl-caption">Click a day for details</li>}
        </ul>
      </PanelHeader>
      {/* The chart keeps its minimum width inside a strip that scrolls sideways, never the page. */}
      <div className="nl-allocation-scroll">
      <div key={rangeKey} className="nl-allocation-chart" style={{ minWidth: compact ? Math.max(180, days.length * 34) : Math.max(400, days.length * 55) }}>
        <div className="nl-axis">
          <span>{max / 60}h</span>
          <span>{max / 120}h</span>
          <span>0h</span>
        </div>
        {days.map((d) => {
          const column = (
            <>
              <span className="nl-col-total">{d.total > 0 ? formatMinutesShort(d.total) : '—'}</span>
              <span className="nl-col-bar" style={{ height: `${(d.total / max) * 100}%` }}>
                {projectIds
                  .filter((id) => d.projects[id] > 0)
                  .map((id) => (
                    <span key={id} style={{ flexGrow: d.projects[id], background: projectById(id).color }} />
                  ))}
              </span>
              {d.total === 0 ? <span className="nl-col-flat" /> : null}
              <span className="nl-col-label">{short ? formatDateLabel(d.date, 'en-US', { weekday: 'short' }) : Number(d.date.slice(8))}</span>
            </>
          );
          return compact ? (
            <div key={d.date} className="nl-col">
              {column}
            </div>
          ) : (
            <button
              key={d.date}
              type="button"
              className={['nl-col', d.date === selected ? 'is-selected' : ''].filter(Boolean).join(' ')}
              aria-label={`${monthDay(d.date)}: ${formatMinutesShort(d.total)}`}
              aria-pressed={d.date === selected}
              onClick={() => select(d.date === selected ? null : d.date)}
            >
              {column}
            </button>
          );
        })}
      </div>
      </div>
      {picked && !compact ? (
        <div className="nl-inspector">
          <strong>{formatDateLabel(picked.date, 'en-US', { weekday: 'long', month: 'short', day: 'numeric' })}</strong>
          <button type="button" aria-label="Close day details" onClick={() => select(null)}>
            ×
          </button>
          <p>
            {formatMinutesShort(picked.total)} tracked this day
          </p>
          <ul>
            {projectIds.map((id) => (
              <li key={id}>
                <span className="dot" style={{ background: projectById(id).color }} />
                {projectById(id).name} {formatMinutesShort(picked.projects[id] ?? 0)}
              </li>
            ))}
          </ul>
        </div>
      ) : null}
    </section>
  );
}

/**
 * The panel's project order: the user's projects (the unassigned one last), then any other
 * project met in the days, in the order met; only projects with time in the range are kept.
 */
export function panelProjectOrder(known: readonly string[], days: readonly { projects: Record<string, number> }[]): string[] {
  const withTime = new Set<string>();
  const met: string[] = [];
  for (const d of days)
    for (const [id, m] of Object.entries(d.projects)) {
      if (!(m > 0) || withTime.has(id)) continue;
      withTime.add(id);
      met.push(id);
    }
  const order = known.filter((id) => withTime.has(id));
  const seen = new Set(order);
  return [...order, ...met.filter((id) => !seen.has(id))];
}
