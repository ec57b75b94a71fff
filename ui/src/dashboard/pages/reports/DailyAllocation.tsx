// Each day of a range as a bar stacked by project, with a day inspector.
import { useMemo, useState } from 'react';
import type { SessionRecord } from '../../../data/sessionRecord';
import { dailyBreakdown } from '../../../data/summaries';
import { formatMinutesShort } from '../../../data/ranges';
import { monthDay } from '../../../data/dashboardFormat';
import { projectById } from '../../../data/viewModels';
import { formatDateLabel } from '../../../services/dateLabels';
import { allocationMax } from './reportSummary';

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
  const projectIds = useMemo(() => {
    const totals = new Map<string, number>();
    for (const d of days) for (const [id, m] of Object.entries(d.projects)) if (m > 0) totals.set(id, (totals.get(id) ?? 0) + m);
    return [...totals].sort((a, b) => b[1] - a[1]).map(([id]) => id);
  }, [days]);
  const max = allocationMax(Math.max(0, ...days.map((d) => d.total)));
  const short = days.length <= 7;
  const picked = days.find((d) => d.date === selected);
  return (
    <section className="nl-card nl-allocation">
      <header className="nl-card-head">
        <h2>Daily allocation</h2>
        <p className="nl-caption">
          {caption ? `${caption} · ` : ''}
          {monthDay(range.start)} – {monthDay(range.end)}
        </p>
        <ul className="nl-legend">
          {projectIds.map((id) => (
            <li key={id}>
              <span className="dot" style={{ background: projectById(id).color }} />
              {projectById(id).name}
            </li>
          ))}
          {compact ? null : <li className="nl-caption">Click a day for details</li>}
        </ul>
      </header>
      {/* The chart keeps its minimum width inside a strip that scrolls sideways, never the page. */}
      <div className="nl-allocation-scroll">
      <div className="nl-allocation-chart" style={{ minWidth: compact ? Math.max(180, days.length * 34) : Math.max(400, days.length * 55) }}>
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
