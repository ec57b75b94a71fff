// Analytics' trend cards, drawn with plain bars.
import type { ContextSwitchSummary, TimeEntry } from '../kit/data/records';
import { legacyDuration } from './legacyFigures';
import { energyTrend, hourText, peakFocusWindow, type AllocationBar } from './analyticsTrends';
import { StackedColumns } from './StackedColumns';
import { useLegacyTimeFormat } from './timeFormat';

function HourBars({ counts, label }: { counts: readonly number[]; label: string }) {
  const format = useLegacyTimeFormat();
  const most = Math.max(1, ...counts);
  return (
    <div className="legacy-hour-bars" aria-label={label}>
      {counts.map((n, h) => (
        <span key={h} title={`${hourText(h, format)}: ${n}`} style={{ height: `${(n / most) * 100}%` }} />
      ))}
    </div>
  );
}

export function AllocationCard({ bars }: { bars: readonly AllocationBar[] }) {
  return (
    <section className="legacy-card" aria-label="Daily Allocation">
      <h3>Daily Allocation</h3>
      <StackedColumns bars={bars} />
    </section>
  );
}

export function PeakWindowCard({ entries }: { entries: readonly TimeEntry[] }) {
  const w = peakFocusWindow(entries, useLegacyTimeFormat());
  // Shown on a 6 AM – 6 PM axis, at least 8 % wide.
  const left = Math.min(92, Math.max(0, ((w.from - 6) / 12) * 100));
  return (
    <section className="legacy-card" aria-label="Peak Focus Window">
      <h3>Peak Focus Window</h3>
      <strong>{w.label}</strong>
      <div className="legacy-split">
        <span style={{ marginLeft: `${left}%`, width: `${Math.max(8, Math.min(100 - left, (2 / 12) * 100))}%`, background: '#C77D4C' }} />
      </div>
      <p>
        {legacyDuration(w.productive)} productive · Focus blocks {w.blocks}
      </p>
    </section>
  );
}

export function SwitchingCard({ summary, hours }: { summary: ContextSwitchSummary; hours: readonly number[] }) {
  return (
    <section className="legacy-card" aria-label="Context Switching">
      <h3>Context Switching</h3>
      <p className={summary.totalSwitches > 40 ? 'legacy-alert' : undefined}>
        <strong>{summary.totalSwitches}</strong> {Math.round(summary.avgPerDay)} / day
      </p>
      <HourBars counts={hours} label="Switches by hour" />
      <p>Peak switching: {summary.peakHourLabel}</p>
    </section>
  );
}

export function EnergyCard({ entries, endKey }: { entries: readonly TimeEntry[]; endKey: string }) {
  const t = energyTrend(entries, endKey);
  return (
    <section className="legacy-card" aria-label="Energy Trend">
      <h3>Energy Trend</h3>
      {t.pill && <span className="legacy-chip">{t.pill}</span>}
      <HourBars counts={t.days.map((d) => d.score ?? 0)} label="Focus by day" />
      <p>{t.line}</p>
    </section>
  );
}

export function TimeOfDayCard({ hours }: { hours: readonly number[] }) {
  return (
    <section className="legacy-card" aria-label="Sessions by Time of Day">
      <h3>Sessions by Time of Day</h3>
      <HourBars counts={hours} label="Sessions by start hour" />
    </section>
  );
}
