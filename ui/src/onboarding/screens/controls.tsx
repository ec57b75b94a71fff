// The choice controls the steps and the re-consent screen share.
import { Check } from 'lucide-react';
import { Fragment, useId, useRef, type KeyboardEvent, type ReactNode } from 'react';
import type { Choice } from '../model/journeyConstants';

export function ChoiceChip({ choice, selected, onClick, id }: { choice: Choice; selected: boolean; onClick: () => void; id?: string }) {
  return (
    <button type="button" id={id} className="onb-chip" aria-pressed={selected} onClick={onClick}>
      <span>{choice.label}</span>
      {choice.soon && <span className="onb-soon">Soon</span>}
      {selected && <Check size={14} aria-hidden />}
    </button>
  );
}

interface GridProps {
  label: string;
  choices: readonly Choice[];
  value: string | string[];
  onChange: (value: string | string[]) => void;
  variant?: 'brands' | 'list' | 'pills';
  firstId?: string;
  /** The label drawn as the group's visible question, for a group the step's own question does not cover. */
  labelShown?: boolean;
}

/** A labelled group of chips: one value selects one, a list toggles several. */
export function ChoiceGrid({ label, choices, value, onChange, variant = 'brands', firstId, labelShown = false }: GridProps) {
  const many = Array.isArray(value);
  const labelId = useId();
  return (
    <div role="group" aria-label={labelShown ? undefined : label} aria-labelledby={labelShown ? labelId : undefined} className={`onb-grid onb-grid--${variant}`}>
      {labelShown && (
        <p id={labelId} className="onb-grid__label">
          {label}
        </p>
      )}
      {choices.map((c, i) => {
        const selected = many ? value.includes(c.id) : value === c.id;
        const toggle = () => onChange(many ? (selected ? value.filter((v) => v !== c.id) : [...value, c.id]) : c.id);
        return <ChoiceChip key={c.id} id={i === 0 ? firstId : undefined} choice={c} selected={selected} onClick={toggle} />;
      })}
    </div>
  );
}

export const pills = (labels: readonly string[]): Choice[] => labels.map((l) => ({ id: l, label: l }));

/** A labelled radio group of cards moved through with the arrow keys, Home and End. */
export function ChoiceCards({ label, choices, value, onChange, firstId, render, variant = 'cards', inPlaceOfNote }: {
  label: string;
  choices: readonly Choice[];
  value: string;
  onChange: (id: string, how: 'pointer' | 'keyboard') => void;
  firstId?: string;
  render?: (c: Choice, selected: boolean) => ReactNode;
  /** "swatches": a row of small round choices, each named by its label rather than showing it. */
  variant?: 'cards' | 'swatches';
  /** What the selected card shows in place of its note (a field it asks for), drawn as the card's lower part. */
  inPlaceOfNote?: (c: Choice) => ReactNode;
}) {
  const swatches = variant === 'swatches';
  const refs = useRef<(HTMLButtonElement | null)[]>([]);
  const at = choices.findIndex((c) => c.id === value);
  const move = (event: KeyboardEvent) => {
    // Keys typed in a card's field move its caret, not the choice.
    if ((event.target as Element).getAttribute?.('role') !== 'radio') return;
    const n = choices.length;
    const keys: Record<string, number> = {
      ArrowDown: at < 0 ? 0 : (at + 1) % n,
      ArrowRight: at < 0 ? 0 : (at + 1) % n,
      ArrowUp: at < 0 ? n - 1 : (at - 1 + n) % n,
      ArrowLeft: at < 0 ? n - 1 : (at - 1 + n) % n,
      Home: 0,
      End: n - 1,
    };
    if (!(event.key in keys)) return;
    event.preventDefault();
    const next = keys[event.key];
    onChange(choices[next].id, 'keyboard');
    refs.current[next]?.focus();
  };
  return (
    <div role="radiogroup" aria-label={label} className={swatches ? 'onb-swatches' : 'onb-cards'} onKeyDown={move}>
      {choices.map((c, i) => {
        const selected = c.id === value;
        const more = selected && !swatches ? inPlaceOfNote?.(c) : null;
        const card = (
          <button
            key={c.id}
            ref={(el) => {
              refs.current[i] = el;
            }}
            id={i === 0 ? firstId : undefined}
            type="button"
            role="radio"
            aria-checked={selected}
            tabIndex={selected || (at < 0 && i === 0) ? 0 : -1}
            className={swatches ? 'onb-swatch' : more ? 'onb-card onb-card--open' : 'onb-card'}
            aria-label={swatches ? c.label : undefined}
            title={swatches ? c.label : undefined}
            onClick={() => onChange(c.id, 'pointer')}
          >
            {swatches ? null : <strong>{c.label}</strong>}
            {!swatches && c.soon && <span className="onb-soon"> Soon</span>}
            {!swatches && c.note && !more && <span className="onb-card__note"> {c.note}</span>}
            {render?.(c, selected)}
          </button>
        );
        return more ? (
          <Fragment key={c.id}>
            {card}
            <div className="onb-card__more">{more}</div>
          </Fragment>
        ) : (
          card
        );
      })}
    </div>
  );
}

export const checkboxId = (label: string) => `checkbox-${label.toLowerCase().replace(/ /g, '-')}`;

export function Checkbox({ label, checked, onChange, id, describedBy, children }: {
  label: string;
  checked: boolean;
  onChange: (checked: boolean) => void;
  id?: string;
  describedBy?: string;
  children?: ReactNode;
}) {
  const boxId = id ?? checkboxId(label);
  return (
    <div className="onb-checkbox">
      <input type="checkbox" id={boxId} checked={checked} aria-describedby={describedBy} onChange={(e) => onChange(e.target.checked)} />
      <label htmlFor={boxId}>{label}</label>
      {children}
    </div>
  );
}
