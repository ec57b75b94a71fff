// A column a bar, each stacked by its parts (a project's seconds each) and as
// tall as its total against the tallest; hovering a part names it with its time.
import type { AllocationBar } from './analyticsTrends';
import { legacyDuration } from './legacyFigures';

/** A bar's seconds, all its parts together. */
export const barSeconds = (bar: AllocationBar) => bar.parts.reduce((s, p) => s + p.seconds, 0);

export function StackedColumns({ bars }: { bars: readonly AllocationBar[] }) {
  const totals = bars.map(barSeconds);
  const most = Math.max(1, ...totals);
  return (
    <div className="legacy-columns">
      {bars.map((b, i) => (
        <div key={`${b.label}-${i}`} className="legacy-column" data-day={b.label} data-seconds={totals[i]}>
          <span className="legacy-stack" style={{ height: `${(totals[i] / most) * 100}%` }}>
            {b.parts.map((p) => (
              <span key={p.name} title={`${p.name}: ${legacyDuration(p.seconds)}`} style={{ flex: p.seconds, background: p.color }} />
            ))}
          </span>
          <small>{b.label}</small>
        </div>
      ))}
    </div>
  );
}
