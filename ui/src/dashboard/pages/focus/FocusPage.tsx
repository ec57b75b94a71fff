// Focus & productivity: the concept score of a range, its peak hours, context
// switching and the weekday-by-hour heatmap.
import { useMemo, useState } from 'react';
import type { PageProps } from '../../../kit/nav/drawerRequest';
import { RangePicker } from '../../../kit/controls/RangePicker';
import { useProjects, useViewer } from '../../../kit/data/hooks';
import { formatDateLabel } from '../../../kit/services/dateLabels';
import { formatHour, formatHourRange, hourTickLabel } from '../../../kit/services/timeFormat';
import { AnalyticsFoot } from '../shared/AnalyticsFoot';
import { AnalyticsNav } from '../shared/AnalyticsNav';
import { HourBars } from '../shared/HourBars';
import { MethodNote } from '../shared/MethodNote';
import { useReportRange } from '../shared/reportRange';
import { averagedCells, WEEKDAYS, weekdayCounts, type Cell } from '../shared/weekHourCells';
import { WeekHourGrid } from '../shared/WeekHourGrid';
import { ContextSwitchingCard } from './ContextSwitchingCard';
import { ProductivityCard } from './ProductivityCard';
import { useFocusFacts } from './useFocusFacts';
import '../pages.css';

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
  const cells = useMemo(() => averagedCells(facts.buckets, weekdayCounts(days)), [facts.buckets, days]);
  const [readout, setReadout] = useState<string | null>(null);
  const label = ({ day, hour }: Cell) => `${WEEKDAYS[day]} ${formatHour(hour, viewer.timeFormat)}: ${cells[day][hour]} active minutes per hour on average`;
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
          <header className="nl-section-head">
            <h2>Your working pattern</h2>
            <p>The detail behind your peak hours.</p>
          </header>
          <section className="nl-card nl-heatmap">
            <h2>Focus heatmap</h2>
            <p className="nl-caption">Activity across the full day</p>
            <WeekHourGrid
              values={cells}
              label={label}
              hourLabel={(h) => hourTickLabel(h, viewer.timeFormat)}
              shade={(v) => (v > 0 ? Math.max(0.14, Math.min(1, v / 60)) : undefined)}
              onPick={(cell) => setReadout(label(cell))}
            />
            <p aria-live="polite">{readout ?? HEATMAP_HINT}</p>
            <p className="nl-heatmap-scale" aria-hidden="true">
              0 {[0.2, 0.4, 0.6, 0.8, 1].map((o) => <span key={o} style={{ opacity: o }} />)} 60m
            </p>
          </section>
          <AnalyticsFoot navigate={navigate} />
        </>
      )}
    </div>
  );
}
