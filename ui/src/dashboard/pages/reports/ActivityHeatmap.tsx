// "Activity through the day": a weekday-by-hour heatmap of a range's average
// active minutes, a readout of the picked hour and the busiest window.
import { useMemo, useState } from 'react';
import type { SessionRecord } from '../../../kit/data/sessionRecord';
import { useTimeFormat } from '../../../kit/data/hooks';
import { formatHourRange, hourTickLabel } from '../../../kit/services/timeFormat';
import type { Cell } from '../shared/weekHourCells';
import { WeekHourGrid } from '../shared/WeekHourGrid';
import { activityHeatmapModel, heatCellLabel, heatReadout, heatShade, NO_WINDOW_TEXT } from './activityHeatmap';
import { ActivePercentChart } from './ActivePercentChart';
import '../pages.css';

export function ActivityHeatmap({ records, range }: { records: readonly SessionRecord[]; range: { start: string; end: string } }) {
  const format = useTimeFormat();
  const { cells, peak } = useMemo(() => activityHeatmapModel(records, range), [records, range]);
  const [picked, setPicked] = useState<Cell | null>(null);
  return (
    <section className="nl-card nl-heatmap nl-activity-heatmap">
      <header className="nl-card-head">
        <h2>Activity through the day</h2>
        <p className="nl-caption">Average active minutes in each hour. All 24 hours included.</p>
      </header>
      <WeekHourGrid
        values={cells}
        gridLabel="Activity through the day"
        label={(cell) => heatCellLabel(cells, cell, format)}
        hourLabel={(h) => hourTickLabel(h, format)}
        shade={heatShade}
        onPick={setPicked}
      />
      <footer className="nl-card-foot">
        <span aria-live="polite">{heatReadout(cells, picked, format)}</span>
        <span className="nl-heatmap-scale" aria-hidden="true">
          0m {[0.2, 0.4, 0.6, 0.8, 1].map((o) => <span key={o} style={{ opacity: o }} />)} 60m
        </span>
      </footer>
      <p className="nl-caption">
        {peak ? (
          <>
            <strong>{formatHourRange(peak.hour, peak.hour + 2, format)}</strong> is your busiest activity window in this period.
          </>
        ) : (
          NO_WINDOW_TEXT
        )}
      </p>
    </section>
  );
}

/** The heatmap and the active share side by side. */
export function PatternGrid({ records, range }: { records: readonly SessionRecord[]; range: { start: string; end: string } }) {
  return (
    <div className="nl-row-two nl-pattern-grid">
      <ActivityHeatmap records={records} range={range} />
      <ActivePercentChart records={records} range={range} />
    </div>
  );
}
