// The small kit the analytics pages and the home page share: icon buttons,
// segmented controls, switches, panel headers, sparklines and rows of metric
// tiles. The pages configure these; none keeps a copy of its own.
import type { ButtonHTMLAttributes, ComponentType, CSSProperties, KeyboardEvent, ReactNode, Ref, SVGProps } from 'react';
import { useRef } from 'react';
import { DashIcon } from '../../../kit/controls/DashIcon';

export { MethodNote } from './MethodNote';
export { useCountUp } from './useCountUp';

type IconShape = ComponentType<SVGProps<SVGSVGElement> & { size?: number; strokeWidth?: number }>;

export function IconButton({
  icon,
  label,
  className,
  iconSize = 19,
  strokeWidth = 1.6,
  title,
  type = 'button',
  ...rest
}: { icon: string | IconShape; label: string; iconSize?: number; strokeWidth?: number; ref?: Ref<HTMLButtonElement> } & ButtonHTMLAttributes<HTMLButtonElement>) {
  const Shape = typeof icon === 'string' ? null : icon;
  return (
    <button {...rest} type={type} className={['nl-icon-button', className].filter(Boolean).join(' ')} aria-label={label} title={title ?? label}>
      {Shape ? <Shape size={iconSize} strokeWidth={strokeWidth} aria-hidden /> : <DashIcon name={icon as string} size={iconSize} strokeWidth={strokeWidth} aria-hidden />}
    </button>
  );
}

export interface SegmentOption {
  key: string;
  label: ReactNode;
  id?: string;
  controls?: string;
}

export function SegmentedControl({
  options,
  value,
  onChange,
  label,
  kind = 'pressed',
  className,
}: {
  options: readonly SegmentOption[];
  value: string;
  onChange: (key: string) => void;
  label: string;
  kind?: 'pressed' | 'tabs' | 'nav';
  className?: string;
}) {
  const refs = useRef<(HTMLButtonElement | null)[]>([]);
  const classes = ['nl-segmented', `is-${kind}`, className].filter(Boolean).join(' ');
  const buttons = options.map((o, i) => {
    const active = o.key === value;
    const common = { id: o.id, type: 'button' as const, className: active ? 'is-active' : undefined };
    if (kind === 'tabs') {
      const onKeyDown = (e: KeyboardEvent) => {
        const last = options.length - 1;
        const to = e.key === 'ArrowRight' ? (i === last ? 0 : i + 1) : e.key === 'ArrowLeft' ? (i === 0 ? last : i - 1) : e.key === 'Home' ? 0 : e.key === 'End' ? last : -1;
        if (to < 0) return;
        e.preventDefault();
        refs.current[to]?.focus();
        if (options[to].key !== value) onChange(options[to].key);
      };
      return (
        <button
          key={o.key}
          {...common}
          ref={(el) => {
            refs.current[i] = el;
          }}
          role="tab"
          aria-selected={active}
          aria-controls={o.controls}
          tabIndex={active ? 0 : -1}
          onKeyDown={onKeyDown}
          onClick={() => !active && onChange(o.key)}
        >
          {o.label}
        </button>
      );
    }
    if (kind === 'nav') {
      return (
        <button key={o.key} {...common} aria-current={active ? 'page' : undefined} onClick={() => !active && onChange(o.key)}>
          {o.label}
        </button>
      );
    }
    return (
      <button key={o.key} {...common} aria-pressed={active} aria-controls={o.controls} onClick={() => onChange(o.key)}>
        {o.label}
      </button>
    );
  });
  if (kind === 'nav')
    return (
      <nav className={classes} aria-label={label}>
        {buttons}
      </nav>
    );
  if (kind === 'tabs')
    return (
      <div className={classes} role="tablist" aria-label={label}>
        {buttons}
      </div>
    );
  return (
    <div className={classes} role="group" aria-label={label}>
      {buttons}
    </div>
  );
}

export function Switch({ checked, onChange, label, disabled, children, className }: { checked: boolean; onChange: (next: boolean) => void; label: string; disabled?: boolean; children?: ReactNode; className?: string }) {
  const button = (
    <button type="button" role="switch" aria-checked={checked} aria-label={label} disabled={disabled} className={['nl-switch', checked ? 'is-on' : '', children ? '' : className].filter(Boolean).join(' ')} onClick={() => onChange(!checked)}>
      <span className="nl-switch-knob" aria-hidden />
    </button>
  );
  if (!children) return button;
  return (
    <div className={['nl-switch-row', disabled ? 'is-disabled' : '', className].filter(Boolean).join(' ')}>
      {button}
      <span className="nl-switch-words" onClick={() => !disabled && onChange(!checked)}>
        {children}
      </span>
    </div>
  );
}

export function PanelHeader({ title, subtitle, children }: { title: ReactNode; subtitle?: ReactNode; children?: ReactNode }) {
  return (
    <header className="nl-panel-header">
      <div>
        <h2>{title}</h2>
        {subtitle ? <p className="nl-caption">{subtitle}</p> : null}
      </div>
      {children ? <div className="nl-panel-actions">{children}</div> : null}
    </header>
  );
}

const round2 = (n: number) => Math.round(n * 100) / 100;

/** The sparkline's points in its 74 × 32 box; none for fewer than two values. */
export function sparklinePoints(values: readonly number[]): string {
  if (values.length < 2) return '';
  const clean = values.map((v) => (Number.isFinite(v) ? v : 0));
  const min = Math.min(...clean);
  const max = Math.max(...clean);
  const step = 72 / (clean.length - 1);
  return clean.map((v, i) => `${round2(i * step)},${round2(max === min ? 16 : 29 - ((v - min) / (max - min)) * 25)}`).join(' ');
}

export function Sparkline({ values, color, label = 'Trend over the last seven days' }: { values: readonly number[]; color: string; label?: string }) {
  const points = sparklinePoints(values);
  if (!points) return null;
  return (
    <svg className="nl-sparkline" width={74} height={32} viewBox="0 0 74 32" role="img" aria-label={label}>
      <polyline points={points} fill="none" stroke={color} strokeWidth={1.8} strokeLinejoin="round" strokeLinecap="round" />
    </svg>
  );
}

export type MetricType = 'productive' | 'idle' | 'break' | 'focus' | 'goal';

export interface MetricTile {
  title: string;
  value: ReactNode;
  caption: ReactNode;
  icon: ComponentType<{ size?: number; 'aria-hidden'?: boolean }> | string;
  type: MetricType;
  trend?: readonly number[];
  trendLabel?: string;
}

export const METRIC_COLOURS: Record<MetricType, string> = {
  productive: 'var(--productive)',
  idle: 'var(--idle)',
  break: 'var(--break)',
  focus: 'var(--focus)',
  goal: 'var(--accent)',
};

export function MetricsRow({ metrics, label, className, style }: { metrics: readonly MetricTile[]; label: string; className?: string; style?: CSSProperties }) {
  return (
    <section className={['nl-metrics', className].filter(Boolean).join(' ')} aria-label={label} style={style}>
      {metrics.map((m) => {
        const Icon = typeof m.icon === 'string' ? null : m.icon;
        return (
          <div key={m.title} className={`nl-metric is-${m.type}`}>
            <div className="nl-metric-head">
              <span className={`nl-metric-icon is-${m.type}`} aria-hidden>
                {Icon ? <Icon size={16} aria-hidden /> : <DashIcon name={m.icon as string} size={16} aria-hidden />}
              </span>
              <span className="nl-metric-label">{m.title}</span>
            </div>
            <div className="nl-metric-body">
              <div className="nl-metric-figures">
                <strong className="nl-metric-value">{m.value}</strong>
                <span className="nl-caption">{m.caption}</span>
              </div>
              {m.trend ? <Sparkline values={m.trend} color={METRIC_COLOURS[m.type]} label={m.trendLabel} /> : null}
            </div>
          </div>
        );
      })}
    </section>
  );
}
