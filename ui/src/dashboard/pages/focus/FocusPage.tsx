// Focus & productivity: the concept score of a range, its peak hours, context
// switching and the weekday-by-hour heatmap.
import { useMemo, useRef, useState } from 'react';
import type { PageProps } from '../../shell/drawerRequest';
import { RangePicker } from '../../controls/RangePicker';
import { useProjects, useViewer } from '../../data/hooks';
import { formatDateLabel } from '../../../services/dateLabels';
import { formatHour, formatHourRange, hourTickLabel } from '../../../services/timeFormat';
import { AnalyticsNav } from '../shared/AnalyticsNav';
import { HourBars } from '../shared/HourBars';
import { MethodNote } from '../shared/MethodNote';
import { useReportRange } from '../shared/reportRange';
import { ContextSwitchingCard } from './ContextSwitchingCard';
import { cellValue, moveCell, weekdayCounts } from './focusFacts';
import { ProductivityCard } from './ProductivityCard';
import { useFocusFacts } from './useFocusFacts';
import '../pages.css';

const WEEKDAYS = ['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun'];
const HEATMAP_HINT = 'Average active minutes per hour · select a cell to explore';

/** 8 Dec – 14 Dec 2026, or 14 Dec 2026 for one day. */
export function dateLine(range: { start: string; end: string }): string {
  const end = formatDateLabel(range.end, 'en-GB', { day: 'numeric', month: 'short', year: 'numeric' });
  return range.start === range.end ? end : `${formatDateLabel(range.start, 'en-GB', { day: 'numeric', month: 'short' })} – ${end}`;
}

export function FocusPage({ navigate }: PageProps) {
  const [key, setKey] = useReportRange();
  const focus = useFocusFacts(key);
  const viewer = useViewer();
  useProjects();
  // While another range loads, the figures are those of the range still shown.
  const facts = focus.data;
  const busy = !focus.ready || focus.stale;
  const days = useMemo(() => facts.days.map((d) => d.date), [facts.days]);
  const counts = useMemo(() => weekdayCounts(days), [days]);
  const [cell, setCell] = useState({ day: 0, hour: 9 });
  const [readout, setReadout] = useState<string | null>(null);
  const grid = useRef<HTMLDivElement>(null);
  const label = (d: number, h: number) => `${WEEKDAYS[d]} ${formatHour(h, viewer.timeFormat)}: ${cellValue(facts.buckets[d][h], counts[d])} active minutes per hour on average`;
  const maxHour = Math.max(1, ...facts.hours);
  const peakMarks = facts.peak ? [facts.peak.hour, (facts.peak.hour + 1) % 24] : [];
  return (
    <div className="nl-page nl-focus" aria-busy={busy}>
      <header className="nl-page-head">
        <AnalyticsNav current="analytics" navigate={navigate} />
        <p className="nl-eyebrow">A little perspective</p>
        <h1>Focus &amp; productivity</h1>
        <p className="nl-date-line">{dateLine(focus.range)}</p>
        <RangePicker value={key} onChange={setKey} label="Focus date range" />
        <p>Understand your rhythm. Make space for your best work.</p>
      </header>
      {!focus.ready ? (
        <p className="nl-pending">Loading this period…</p>
      ) : (
        <>
          <ProductivityCard facts={facts} goalHours={viewer.goalHours} />
          <div className="nl-row-two">
          <section className="nl-card nl-peak">
            <header className="nl-card-head">
              <h2>Peak focus hours</h2>
              <MethodNote title="How the peak window is found">
                <p>
                  The two consecutive hours with the most detected active minutes in this selected period, across all 24 hours. Session intervals are split across the hours they cover. Your rhythm, the
                  dashboard and a project&apos;s page use the same rule.
                </p>
                <p>At least three days with tracked time are required. This is an activity-based planning cue, not a measurement of mental focus.</p>
              </MethodNote>
            </header>
            <strong>{facts.peak ? formatHourRange(facts.peak.hour, facts.peak.hour + 2, viewer.timeFormat) : 'Still taking shape'}</strong>
            <p>{facts.peak ? 'Your busiest two hours. Give them a little room.' : 'Track on three days to find your activity window.'}</p>
            <HourBars values={facts.hours} marks={peakMarks} height={(v) => Math.max(4, (v / maxHour) * 100)} label="Detected active minutes by hour across all 24 hours" />
            <footer className="nl-card-foot">
              <span>Based on detected activity</span>
              <button type="button" className="nl-link" onClick={() => navigate('calendar')}>
                Open calendar
              </button>
            </footer>
          </section>
          <ContextSwitchingCard facts={facts} loading={focus.rowsLoading} format={viewer.timeFormat} />
          </div>
          <h2>Your working pattern</h2>
          <p>The detail behind your peak hours.</p>
          <section className="nl-card nl-heatmap">
            <h2>Focus heatmap</h2>
            <p className="nl-caption">Activity across the full day</p>
            <div className="nl-heatmap-grid" role="grid" ref={grid}>
              <div role="row" className="nl-heatmap-hours" aria-hidden="true">
                <span />
                {Array.from({ length: 24 }, (_, h) => (
                  <span key={h}>{h % 3 === 0 ? hourTickLabel(h, viewer.timeFormat) : ''}</span>
                ))}
              </div>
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
            <p className="nl-heatmap-scale" aria-hidden="true">
              0 {[0.2, 0.4, 0.6, 0.8, 1].map((o) => <span key={o} style={{ opacity: o }} />)} 60m
            </p>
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
