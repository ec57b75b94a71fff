// What every charts-lab card shares: the palette, the series tooltip, the card
// frame and the toggle.
import type { ReactElement, ReactNode } from 'react';
import { ResponsiveContainer, Tooltip, type TooltipContentProps } from 'recharts';
import type { NameType, ValueType } from 'recharts/types/component/DefaultTooltipContent';

export const C = { a: '#C77D4C', b: '#4C93FF', c: '#51D982', d: '#D9A566' };

/** Every chart's tooltip: the hovered series, each with its colour dot. */
export function SeriesTooltip({ active, payload, label }: Partial<TooltipContentProps<ValueType, NameType>>) {
  if (!active || !payload?.length) return null;
  return (
    <div className="dev-tooltip" role="tooltip">
      {label !== undefined && <strong>{String(label)}</strong>}
      {payload.map((p) => (
        <div key={String(p.dataKey ?? p.name)}>
          <span className="dev-dot" style={{ background: String(p.color ?? (p.payload as { color?: string })?.color ?? C.a) }} aria-hidden /> {String(p.name)}: {String(p.value)}
        </div>
      ))}
    </div>
  );
}
export const tip = <Tooltip content={(props) => <SeriesTooltip {...props} />} />;

type CardHead = { title: string; subtitle?: string; actions?: ReactElement };

/** A card drawn with plain elements. */
export function PlainCard({ title, subtitle, actions, children }: CardHead & { children: ReactNode }) {
  return (
    <section className="dev-card dev-chart-card" aria-label={title}>
      <header className="dev-row">
        <div>
          <h3>{title}</h3>
          {subtitle && <p>{subtitle}</p>}
        </div>
        {actions}
      </header>
      {children}
    </section>
  );
}

/** A card around one chart, sized by its container. */
export function Card({ children, footer, ...head }: CardHead & { children: ReactElement; footer?: ReactNode }) {
  return (
    <PlainCard {...head}>
      <div style={{ width: '100%', height: 200 }}>
        <ResponsiveContainer>{children}</ResponsiveContainer>
      </div>
      {footer}
    </PlainCard>
  );
}

export function Toggle<T extends string>({ options, value, onChange }: { options: readonly T[]; value: T; onChange: (v: T) => void }) {
  return (
    <div role="group" className="dev-row">
      {options.map((o) => (
        <button key={o} type="button" aria-pressed={o === value} onClick={() => onChange(o)}>
          {o}
        </button>
      ))}
    </div>
  );
}

