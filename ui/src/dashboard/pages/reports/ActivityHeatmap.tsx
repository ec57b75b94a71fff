// Activity through the day: a weekday-by-hour grid of average active minutes, with the busiest window.
import { useState } from 'react';
import { useTimeFormat } from '../../data/hooks';
import type { SessionRecord } from '../../data/sessionRecord';
import { formatHour, formatHourRange, hourTickLabel } from '../../../services/timeFormat';
import { cellShade, heatmapModel, WEEKDAY_NAMES, WEEKDAYS } from './activityHeatmapModel';

const HOURS = Array.from({ length: 24 }, (_, h) => h);

export function ActivityHeatmap({ records, range }: { records: readonly SessionRecord[]; range: { start: string; end: string } }) {
  const format = useTimeFormat();
  const [picked, setPicked] = useState<{ day: number; hour: number } | null>(null);
  const { cells, peak } = heatmapModel(records, range);
  return (
    <section className="nl-card nl-heatmap">
      <header className="nl-card-head">
        <h2>Activity through the day</h2>
        <p className="nl-caption">Average active minutes in each hour. All 24 hours included.</p>
      </header>
      <div className="nl-heat-grid">
        <span />
        {HOURS.map((h) => (
          <span key={h} className="nl-caption nl-heat-hour" aria-hidden="true">
            {h % 3 === 0 ? hourTickLabel(h, format) : ''}
          </span>
        ))}
        {cells.map((row, day) => [
          <span key={`d${day}`} className="nl-caption">
            {WEEKDAYS[day]}
          </span>,
          ...row.map((value, hour) => {
            const select = () => setPicked({ day, hour });
            return (
              <button
                key={`${day}-${hour}`}
                type="button"
                className={picked?.day === day && picked.hour === hour ? 'nl-heat-cell is-picked' : 'nl-heat-cell'}
                aria-label={`${WEEKDAY_NAMES[day]}, ${formatHourRange(hour, hour + 1, format)}: ${value} active minutes per day on average`}
                style={value > 0 ? { opacity: cellShade(value) } : undefined}
                data-value={value}
                onMouseEnter={select}
                onFocus={select}
                onClick={select}
              />
            );
          }),
        ])}
      </div>
      <footer className="nl-card-foot">
        <span aria-live="polite">{picked ? `${WEEKDAY_NAMES[picked.day]} ${formatHour(picked.hour, format)} · ${cells[picked.day][picked.hour]} min / hour` : 'Hover an hour to see its average'}</span>
        <span className="nl-caption">0m – 60m</span>
      </footer>
      <p>
        {peak ? (
          <>
            <strong>{formatHourRange(peak.hour, peak.hour + 2, format)}</strong> is your busiest activity window in this period.
          </>
        ) : (
          'Track at least three days to reveal an activity window.'
        )}
      </p>
    </section>
  );
}
