// The rows and small controls every settings tab is made of.
import type { ReactNode } from 'react';
import { Icon } from '../kit/components/icons';
import { stepDown, stepUp } from './model/stepper';

export function Section({ id, title, caption, children }: { id: string; title: string; caption?: string; children: ReactNode }) {
  return (
    <section className="st-section" data-section={id} aria-label={title}>
      <h3 className="st-section-title">{title}</h3>
      {caption ? <p className="st-section-caption">{caption}</p> : null}
      <div className="st-rows">{children}</div>
    </section>
  );
}

export function Row({
  title,
  description,
  hint,
  tone = 'muted',
  disabled,
  chip,
  children,
}: {
  title: ReactNode;
  description?: ReactNode;
  hint?: ReactNode;
  tone?: 'muted' | 'error' | 'success';
  disabled?: boolean;
  chip?: ReactNode;
  children?: ReactNode;
}) {
  return (
    <div className={['st-row', disabled ? 'is-disabled' : ''].filter(Boolean).join(' ')}>
      <div className="st-row-text">
        <div className="st-row-title">
          {title}
          {chip}
        </div>
        {description ? <div className="st-row-description">{description}</div> : null}
        {hint ? <div className={`st-row-hint is-${tone}`}>{hint}</div> : null}
      </div>
      {children ? <div className="st-row-control">{children}</div> : null}
    </div>
  );
}

export function Switch({ on, onFlip, label, disabled }: { on: boolean; onFlip: () => void; label: string; disabled?: boolean }) {
  return (
    <button type="button" role="switch" aria-checked={on} aria-label={label} className="st-switch" disabled={disabled} onClick={onFlip}>
      <span className="st-switch-knob" aria-hidden />
    </button>
  );
}

export function Segmented<T extends string>({
  value,
  choices,
  onChoose,
  label,
  disabled,
}: {
  value: T;
  choices: readonly { value: T; label: string }[];
  onChoose: (v: T) => void;
  label: string;
  disabled?: boolean;
}) {
  return (
    <div role="group" aria-label={label} className="st-segmented">
      {choices.map((c) => (
        <button key={c.value} type="button" aria-pressed={c.value === value} disabled={disabled} onClick={() => c.value !== value && onChoose(c.value)}>
          {c.label}
        </button>
      ))}
    </div>
  );
}

export function Stepper({
  value,
  min,
  max,
  step,
  unit,
  label,
  onChange,
  disabled,
}: {
  value: number;
  min: number;
  max: number;
  step: number;
  unit: string;
  label: string;
  onChange: (v: number) => void;
  disabled?: boolean;
}) {
  // A button at its limit stays focusable (aria-disabled), so a keyboard user who stepped
  // there keeps their place instead of the focus falling to the page.
  const atMin = value <= min;
  const atMax = value >= max;
  return (
    <div className="st-stepper">
      <button type="button" title="Less" aria-label={`Decrease ${label}`} disabled={disabled} aria-disabled={atMin || undefined} onClick={() => !atMin && onChange(stepDown(value, step, min))}>
        <Icon name="minus" size={14} strokeWidth={2} />
      </button>
      <output aria-live="polite">
        {value}
        {unit}
      </output>
      <button type="button" title="More" aria-label={`Increase ${label}`} disabled={disabled} aria-disabled={atMax || undefined} onClick={() => !atMax && onChange(stepUp(value, step, max))}>
        <Icon name="plus" size={14} strokeWidth={2} />
      </button>
    </div>
  );
}

export function PillSelect({
  value,
  choices,
  onChoose,
  label,
  disabled,
  dot,
}: {
  value: string;
  choices: readonly { value: string; label: string }[];
  onChoose: (v: string) => void;
  label: string;
  disabled?: boolean;
  dot?: string;
}) {
  return (
    <span className="st-pill">
      {dot ? <span className="st-pill-dot" style={{ background: dot }} aria-hidden /> : null}
      <select aria-label={label} value={value} disabled={disabled} onChange={(e) => onChoose(e.target.value)}>
        {choices.map((c) => (
          <option key={c.value} value={c.value}>
            {c.label}
          </option>
        ))}
      </select>
    </span>
  );
}

export function Chip({ tone, children }: { tone: 'on' | 'off' | 'pending' | 'planned'; children: ReactNode }) {
  return <span className={`st-chip is-${tone}`}>{children}</span>;
}
