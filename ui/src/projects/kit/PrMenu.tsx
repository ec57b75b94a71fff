// The projects pages' action menu: a trigger and a popover of items, arrow keys between enabled
// items, Escape and a press outside close it.
import { Icon } from '../../kit/components/icons';
import { useCallback, useEffect, useId, useRef, useState, type KeyboardEvent, type ReactNode } from 'react';

export interface PrMenuItem {
  label: string;
  hint?: string;
  icon?: ReactNode;
  danger?: boolean;
  disabled?: boolean;
  onSelect?: () => void;
}

export interface PrMenuProps {
  label: string;
  items: readonly (PrMenuItem | false | null | undefined)[];
  trigger?: ReactNode;
  className?: string;
  align?: 'right' | 'left';
  open?: boolean;
  onOpenChange?: (open: boolean) => void;
}

export function PrMenu({ label, items, trigger, className = 'pr-icon-button', align = 'right', open: controlled, onOpenChange }: PrMenuProps) {
  const [own, setOwn] = useState(false);
  const open = controlled ?? own;
  const id = useId();
  const box = useRef<HTMLDivElement>(null);
  const button = useRef<HTMLButtonElement>(null);
  const list = useRef<HTMLDivElement>(null);
  const shown = items.filter((i): i is PrMenuItem => !!i);

  const setOpen = useCallback(
    (next: boolean) => {
      if (controlled === undefined) setOwn(next);
      onOpenChange?.(next);
    },
    [controlled, onOpenChange],
  );

  useEffect(() => {
    if (!open) return;
    const onDown = (e: PointerEvent) => {
      if (box.current && !box.current.contains(e.target as Node)) setOpen(false);
    };
    const onKey = (e: globalThis.KeyboardEvent) => {
      if (e.key !== 'Escape') return;
      e.stopPropagation();
      e.preventDefault();
      setOpen(false);
      button.current?.focus();
    };
    document.addEventListener('pointerdown', onDown, true);
    document.addEventListener('keydown', onKey, true);
    const frame = requestAnimationFrame(() => list.current?.querySelector<HTMLButtonElement>('[role="menuitem"]:not(:disabled)')?.focus());
    return () => {
      document.removeEventListener('pointerdown', onDown, true);
      document.removeEventListener('keydown', onKey, true);
      cancelAnimationFrame(frame);
    };
  }, [open, setOpen]);

  // Heard on the whole control while open: with every item disabled the focus stays on the trigger, and
  // an arrow there must not scroll the page under the menu.
  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    if (!open || (e.key !== 'ArrowDown' && e.key !== 'ArrowUp')) return;
    e.preventDefault();
    const enabled = [...(list.current?.querySelectorAll<HTMLButtonElement>('[role="menuitem"]:not(:disabled)') ?? [])];
    if (enabled.length === 0) return;
    const at = enabled.indexOf(document.activeElement as HTMLButtonElement);
    const step = e.key === 'ArrowDown' ? 1 : -1;
    const next = at < 0 ? (step > 0 ? 0 : enabled.length - 1) : (at + step + enabled.length) % enabled.length;
    enabled[next].focus();
  };

  const custom = trigger !== undefined;
  return (
    <div className={`pr-menu is-${align}`} ref={box} onKeyDown={onKeyDown}>
      <button
        ref={button}
        type="button"
        className={className}
        aria-haspopup="menu"
        aria-expanded={open}
        aria-controls={open ? id : undefined}
        aria-label={custom ? undefined : label}
        title={custom ? undefined : label}
        onClick={() => setOpen(!open)}
      >
        {custom ? trigger : <Icon name="ellipsis" size={16} strokeWidth={2} />}
      </button>
      {open ? (
        <div className="pr-menu-pop" role="menu" id={id} aria-label={label} ref={list}>
          {shown.map((item) => (
            <button
              key={item.label}
              type="button"
              role="menuitem"
              className={['pr-menu-item', item.danger ? 'is-danger' : ''].filter(Boolean).join(' ')}
              disabled={item.disabled}
              onClick={() => {
                setOpen(false);
                item.onSelect?.();
              }}
            >
              {item.icon ? <span className="pr-menu-icon">{item.icon}</span> : null}
              <span className="pr-menu-text">
                <span className="pr-menu-label">{item.label}</span>
                {item.hint ? <span className="pr-menu-hint">{item.hint}</span> : null}
              </span>
            </button>
          ))}
        </div>
      ) : null}
    </div>
  );
}
