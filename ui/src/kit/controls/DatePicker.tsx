// A day chosen from a month grid; keyboard moves by day, week and month.
import { useEffect, useRef, useState, type ReactNode } from 'react';
import { formatDateLabel } from '../services/dateLabels';
import { currentDayKey } from '../data/ranges';
import { DashIcon } from './DashIcon';
import { firstOfMonth, monthGrid, moveFocus } from './calendarMonth';
import { usePopover } from './usePopover';

export interface DatePickerProps {
  value: string;
  onChange: (key: string) => void;
  label?: string;
  children?: ReactNode;
  className?: string;
  today?: string;
  footnote?: ReactNode;
}

const LETTERS = ['M', 'T', 'W', 'T', 'F', 'S', 'S'];

export function DatePicker({ value, onChange, label = 'Choose date', children, className, today = currentDayKey(), footnote }: DatePickerProps) {
  const pop = usePopover<HTMLButtonElement>();
  const [focused, setFocused] = useState(value);
  const days = useRef(new Map<string, HTMLButtonElement>());
  const moved = useRef(false);
  const { open } = pop;
  useEffect(() => {
    if (open) {
      setFocused(value);
      moved.current = true;
    }
  }, [open, value]);
  useEffect(() => {
    if (!open || !moved.current) return;
    days.current.get(focused)?.focus();
  }, [open, focused]);
  const shown = firstOfMonth(focused, 0);
  const choose = (key: string) => {
    onChange(key);
    pop.close(true);
  };
  return (
    <div className={['date-control', className].filter(Boolean).join(' ')} ref={pop.container}>
      <button type="button" ref={pop.trigger} aria-haspopup="dialog" aria-expanded={open} className="date-trigger" onClick={() => pop.setOpen(!open)}>
        <DashIcon name="calendar" size={16} />
        <span>{children ?? formatDateLabel(value, 'en-GB', { weekday: 'short', day: 'numeric', month: 'short' })}</span>
      </button>
      {open ? (
        <div role="dialog" aria-label={label} className="date-popover" ref={pop.panel}>
          <div className="date-head">
            <button type="button" aria-label="Previous month" onClick={() => setFocused(firstOfMonth(focused, -1))}>
              <DashIcon name="chevron-left" size={16} />
            </button>
            <div className="date-month" aria-live="polite">
              {formatDateLabel(shown, 'en-GB', { month: 'long', year: 'numeric' })}
            </div>
            <button type="button" aria-label="Next month" onClick={() => setFocused(firstOfMonth(focused, 1))}>
              <DashIcon name="chevron-right" size={16} />
            </button>
          </div>
          <div className="date-grid" role="grid">
            {LETTERS.map((l, i) => (
              <span key={i} className="date-weekday" aria-hidden>
                {l}
              </span>
            ))}
            {monthGrid(shown).map((key) => (
              <button
                key={key}
                type="button"
                ref={(el) => {
                  if (el) days.current.set(key, el);
                  else days.current.delete(key);
                }}
                tabIndex={key === focused ? 0 : -1}
                aria-label={formatDateLabel(key, 'en-GB', { weekday: 'long', day: 'numeric', month: 'long', year: 'numeric' })}
                aria-current={key === today ? 'date' : undefined}
                className={['date-day', key.slice(0, 7) !== shown.slice(0, 7) ? 'date-outside' : '', key === value ? 'date-selected' : '', key === today ? 'date-today' : ''].filter(Boolean).join(' ')}
                onClick={() => choose(key)}
                onKeyDown={(e) => {
                  const next = moveFocus(key, e.key);
                  if (!next) return;
                  e.preventDefault();
                  setFocused(next);
                }}
              >
                {Number(key.slice(8))}
              </button>
            ))}
          </div>
          <div className="date-foot">
            <span>{footnote ?? `Today · ${formatDateLabel(today, 'en-US', { month: 'short', day: 'numeric' })}`}</span>
            <button type="button" onClick={() => choose(today)}>
              Today
            </button>
          </div>
        </div>
      ) : null}
    </div>
  );
}
