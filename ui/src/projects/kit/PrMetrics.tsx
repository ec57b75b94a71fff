// The row of figures under a detail page's heading: each a label, its value and an optional note.
import type { ReactNode } from 'react';

export interface PrMetric {
  label: string;
  value: ReactNode;
  note?: ReactNode;
}

export function PrMetrics({ label, metrics }: { label: string; metrics: (PrMetric | null)[] }) {
  return (
    <section className="pr-metrics" aria-label={label}>
      {metrics.map((m) =>
        m ? (
          <div key={m.label}>
            <span>{m.label}</span>
            <strong>{m.value}</strong>
            {m.note !== undefined ? <small>{m.note}</small> : null}
          </div>
        ) : null,
      )}
    </section>
  );
}
