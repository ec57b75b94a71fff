// Active % over time: the share of tracked time with detected activity, by day
// for ranges of up to a week, else by week (keyed by its Monday).
import { monthDay } from '../../../kit/data/dashboardFormat';
import type { SessionRecord } from '../../../kit/data/sessionRecord';
import { activityTrend } from '../../../kit/data/summaries';
import { dateKeysBetween, weekdayIndex } from '../../../kit/services/timeFormat';
import { PanelHeader } from '../shared/analyticsKit';

const SHORT = ['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun'];

export function activePercentModel(records: readonly SessionRecord[], range: { start: string; end: string }) {
  const series = activityTrend(records, range);
  const days = dateKeysBetween(range.start, range.end).length;
  const weekly = days > 7;
  const total = series.reduce((s, x) => s + x.total, 0);
  const active = series.reduce((s, x) => s + x.active, 0);
  const byWeekday = series.length <= 7 && days <= 7;
  return {
    weekly,
    caption: weekly ? 'Weekly share of tracked time with detected activity.' : 'Daily share of tracked time with detected activity.',
    total: total > 0 ? `${Math.round((active / total) * 100)}%` : '—',
    bars: series.map((x) => ({ date: x.date, percent: x.percent, label: x.total > 0 ? `${x.percent}%` : '—', x: byWeekday ? SHORT[weekdayIndex(x.date)] : monthDay(x.date) })),
  };
}

export function ActivePercentChart({ records, range, showTotal = true }: { records: readonly SessionRecord[]; range: { start: string; end: string }; showTotal?: boolean }) {
  const m = activePercentModel(records, range);
  return (
    <section className="nl-card nl-active-percent">
      <PanelHeader title="Active % over time" subtitle={m.caption}>
        {showTotal ? (
          <p>
            <strong>{m.total}</strong> {monthDay(range.start)} – {monthDay(range.end)}
          </p>
        ) : null}
      </PanelHeader>
      <div className="nl-active-chart">
        <div className="nl-axis" aria-hidden="true">
          <span>100%</span>
          <span>50%</span>
          <span>0%</span>
        </div>
        <div className="nl-active-bars">
          {m.bars.map((b) => (
            <span key={b.date} aria-label={`${b.x}: ${b.label}`} role="img">
              <span className="nl-caption">{b.label}</span>
              <span className="nl-active-bar" style={{ height: `${b.percent}%` }} />
              <span className="nl-caption">{b.x}</span>
            </span>
          ))}
        </div>
      </div>
      <p className="nl-caption">Activity is a measure of input, not the quality of your work.</p>
    </section>
  );
}
