// Focus & productivity: the concept score of a range, its peak hours and the
// weekday-by-hour heatmap.
import { useMemo, useRef, useState } from 'react';
import type { PageProps } from '../../shell/drawerRequest';
import { RangePicker } from '../../controls/RangePicker';
import { useProjects, useViewer } from '../../data/hooks';
import { currentDayKey, resolveRange } from '../../data/ranges';
import { dateKeysBetween, formatHour, formatHourRange } from '../../../services/timeFormat';
import { AnalyticsNav } from '../shared/AnalyticsNav';
import { useHeldRecords } from '../shared/heldRecords';
import { goalMinutesOf } from '../shared/productivity';
import { useReportRange } from '../shared/reportRange';
import { cellValue, focusPeriodFacts, moveCell, weekdayCounts } from './focusFacts';

const WEEKDAYS = ['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun'];
const HEATMAP_HINT = 'Average active minutes per hour · select a cell to explore';

export function FocusPage({ navigate }: PageProps) {
  const [key, setKey] = useReportRange();
  const range = useMemo(() => resolveRange(key, currentDayKey()), [key]);
  const held = useHeldRecords(range);
  const viewer = useViewer();
  useProjects();
  const ready = held.ready && !held.stale;
  // While another range loads, the figures are those of the range still shown.
  const { start, end } = held.range;
  const shown = useMemo(() => ({ start, end, days: dateKeysBetween(start, end) }), [start, end]);
  const facts = useMemo(() => focusPeriodFacts(shown, held.records, goalMinutesOf(viewer.goalHours)), [shown, held.records, viewer.goalHours]);
  const counts = useMemo(() => weekdayCounts(shown.days), [shown.days]);
  const [cell, setCell] = useState({ day: 0, hour: 9 });
  const [readout, setReadout] = useState<string | null>(null);
  const grid = useRef<HTMLDivElement>(null);
  const label = (d: number, h: number) => `${WEEKDAYS[d]} ${formatHour(h, viewer.timeFormat)}: ${cellValue(facts.buckets[d][h], counts[d])} active minutes per hour on average`;
  const maxHour = Math.max(1, ...facts.hours);
  const peakMarks = facts.peak ? [facts.peak.hour, (facts.peak.hour + 1) % 24] : [];
  return (
    <div className="nl-page nl-focus" aria-busy={!ready}>
      <header className="nl-page-head">
        <AnalyticsNav current="analytics" navigate={navigate} />
        <p className="nl-eyebrow">A little perspective</p>
        <h1>Focus &amp; productivity</h1>
        <RangePicker value={key} onChange={setKey} label="Focus date range" />
        <p>Understand your rhythm. Make space for your best work.</p>
      </header>
      {!held.ready ? (
        <p className="nl-pending">Loading this period…</p>
      ) : (
        <>
          <section className="nl-card nl-productivity">
            <h2>Productivity</h2>
            <span className="nl-badge">Concept score</span>
            <svg viewBox="0 0 140 140" className="nl-ring" role="img" aria-label={`Concept productivity score ${facts.score} out of 100`}>
              <circle cx="70" cy="70" r="64" fill="none" className="nl-ring-track" strokeWidth="8" />
              {facts.score > 0 ? <circle cx="70" cy="70" r="64" fill="none" className="nl-ring-arc" strokeWidth="8" strokeDasharray={`${(facts.score / 100) * 402.13} 999`} transform="rotate(-90 70 70)" /> : null}
              <text x="70" y="74" textAnchor="middle">
                {facts.score}
              </text>
            </svg>
            <ul className="nl-inputs">
              {(
                [
                  ['Goal alignment', facts.goal],
                  ['Sustained blocks', facts.sustained],
                  ['Work-app mix', facts.work],
                ] as const
              ).map(([name, v]) => (
                <li key={name}>
                  {name} <strong>{v}%</strong>
                  <span className="nl-bar">
                    <span style={{ width: `${v}%` }} />
                  </span>
                </li>
              ))}
            </ul>
          </section>
          <section className="nl-card nl-peak">
            <h2>Peak focus hours</h2>
            <strong>{facts.peak ? formatHourRange(facts.peak.hour, facts.peak.hour + 2, viewer.timeFormat) : 'Still taking shape'}</strong>
            <p>{facts.peak ? 'Your busiest two hours. Give them a little room.' : 'Track on three days to find your activity window.'}</p>
            <span className="nl-hour-bars" role="img" aria-label="Detected active minutes by hour across all 24 hours">
              {facts.hours.map((v, h) => (
                <span key={h} className={peakMarks.includes(h) ? 'is-peak' : undefined} style={{ height: `${Math.max(4, (v / maxHour) * 100)}%` }} />
              ))}
            </span>
            <footer className="nl-card-foot">
              <span>Based on detected activity</span>
              <button type="button" className="nl-link" onClick={() => navigate('calendar')}>
                Open calendar
              </button>
            </footer>
          </section>
          <h2>Your working pattern</h2>
          <p>The detail behind your peak hours.</p>
          <section className="nl-card nl-heatmap">
            <h2>Focus heatmap</h2>
            <p className="nl-caption">Activity across the full day</p>
            <div className="nl-heatmap-grid" role="grid" ref={grid}>
              {WEEKDAYS.map((w, d) => (
                <div role="row" key={w}>
                  <span role="rowheader">{w}</span>
                  {facts.buckets[d].map((m, h) => {
                    const v = cellValue(m, counts[d]);
                    const current = cell.day === d && cell.hour === h;
                    return (
                      <button
                        key={h}
                        type="button"
                        role="gridcell"
                        data-cell={`${d}-${h}`}
                        tabIndex={current ? 0 : -1}
                        aria-label={label(d, h)}
                        style={{ opacity: v > 0 ? Math.max(0.14, Math.min(1, v / 60)) : undefined }}
                        onFocus={() => {
                          setCell({ day: d, hour: h });
                          setReadout(label(d, h));
                        }}
                        onMouseEnter={() => setReadout(label(d, h))}
                        onClick={() => setReadout(label(d, h))}
                        onKeyDown={(e) => {
                          const next = moveCell({ day: d, hour: h }, e.key);
                          if (!next) return;
                          e.preventDefault();
                          setCell(next);
                          grid.current?.querySelector<HTMLButtonElement>(`[data-cell="${next.day}-${next.hour}"]`)?.focus();
                        }}
                      />
                    );
                  })}
                </div>
              ))}
            </div>
            <p aria-live="polite">{readout ?? HEATMAP_HINT}</p>
          </section>
          <footer className="nl-page-foot">
            <p>Built from your own activity, on your device.</p>
            <button type="button" className="nl-link" onClick={() => navigate('reports')}>
              Explore time, projects &amp; sessions
            </button>
          </footer>
        </>
      )}
    </div>
  );
}
