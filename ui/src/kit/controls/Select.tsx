// A menu button with one radio item per option.
import { useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import { DashIcon } from './DashIcon';
import { visibleRect } from './Float';
import { usePopover } from './usePopover';

export interface SelectOption {
  key: string;
  label: string;
  detail?: string;
}

export interface SelectProps {
  value: string;
  onChange: (key: string) => void;
  options: readonly SelectOption[];
  label: string;
  heading?: string;
  note?: ReactNode;
  icon?: string;
  variant?: 'plain' | 'field';
  align?: 'end' | 'start';
  fit?: boolean;
  className?: string;
}

export function Select({ value, onChange, options, label, heading, note, icon, variant = 'plain', align = 'end', fit = true, className }: SelectProps) {
  const pop = usePopover<HTMLButtonElement>();
  const items = useRef<(HTMLButtonElement | null)[]>([]);
  const current = options.find((o) => o.key === value) ?? options[0];
  const open = pop.open;
  const panel = pop.panel;
  // The panel hangs from the side asked for unless a clipping ancestor (the page beside the rail, a
  // dialog) would cut it there; then it hangs from the other side of the button.
  const [flipped, setFlipped] = useState(false);
  useLayoutEffect(() => {
    const el = panel.current;
    if (!open || !el) {
      setFlipped(false);
      return;
    }
    const whole = el.getBoundingClientRect();
    const seen = visibleRect(el);
    if (!seen || seen.left > whole.left + 0.5 || seen.right < whole.right - 0.5) setFlipped((f) => !f);
  }, [open, panel]);
  const start = (align === 'start') !== flipped;
  useEffect(() => {
    if (!open) return;
    panel.current?.scrollIntoView?.({ block: 'nearest' });
    const i = Math.max(0, options.findIndex((o) => o.key === value));
    items.current[i]?.focus({ preventScroll: true });
  }, [open, options, value, panel]);
  const onKey = (e: KeyboardEvent) => {
    const n = options.length;
    const at = items.current.findIndex((el) => el === document.activeElement);
    const go = (i: number) => {
      e.preventDefault();
      items.current[((i % n) + n) % n]?.focus();
    };
    if (e.key === 'ArrowDown') go(at + 1);
    else if (e.key === 'ArrowUp') go(at - 1);
    else if (e.key === 'Home') go(0);
    else if (e.key === 'End') go(n - 1);
  };
  const classes = ['date-control', 'range-control', 'menu-select', variant === 'field' ? 'is-field' : '', className].filter(Boolean).join(' ');
  return (
    <div
      className={classes}
      ref={pop.container}
      onBlur={(e) => {
        if (open && !e.currentTarget.contains(e.relatedTarget as Node | null)) pop.close(false);
      }}
    >
      <button type="button" ref={pop.trigger} className="menu-select-trigger" aria-haspopup="menu" aria-expanded={open} aria-label={current ? `${label}: ${current.label}` : label} onClick={() => pop.setOpen(!open)}>
        {icon ? <DashIcon name={icon} size={16} /> : null}
        <span>{current?.label}</span>
        <DashIcon name="chevron-right" size={14} className="menu-select-chevron" />
      </button>
      {open ? (
        <div ref={panel} role="menu" aria-label={label} className={['date-popover', 'range-popover', 'menu-popover', fit ? 'is-fit' : '', start ? 'is-start' : ''].filter(Boolean).join(' ')} onKeyDown={onKey}>
          {heading ? <div className="menu-heading">{heading}</div> : null}
          {options.map((o, i) => (
            <button
              key={o.key}
              type="button"
              role="menuitemradio"
              aria-checked={o.key === current?.key}
              className={['menu-item', o.detail ? '' : 'is-single'].filter(Boolean).join(' ')}
              ref={(el) => {
                items.current[i] = el;
              }}
              onClick={() => {
                onChange(o.key);
                pop.close(true);
              }}
            >
              <span className="menu-item-label">{o.label}</span>
              {o.detail ? <span className="menu-item-detail">{o.detail}</span> : null}
              {o.key === current?.key ? <DashIcon name="check" size={14} /> : null}
            </button>
          ))}
          {note ? <div className="menu-note">{note}</div> : null}
        </div>
      ) : null}
    </div>
  );
}
