// The project chooser of the plan editor and the task editor: a button that
// opens a list box of projects, "Uncategorized" last unless it is left out.
import { useEffect, useRef, type KeyboardEvent, type Ref } from 'react';
import { ChevronDown } from 'lucide-react';
import { usePopover } from '../kit/controls/usePopover';

export interface ProjectOption {
  id: string;
  name: string;
  color: string;
}

export interface ProjectSelectProps {
  value: string | null;
  options: readonly ProjectOption[];
  onChange: (id: string | null) => void;
  disabled?: boolean;
  buttonRef?: Ref<HTMLButtonElement>;
  allowNone?: boolean;
}

export function ProjectSelect({ value, options, onChange, disabled, buttonRef, allowNone = true }: ProjectSelectProps) {
  const pop = usePopover<HTMLButtonElement>();
  const items = useRef<(HTMLElement | null)[]>([]);
  const all: (ProjectOption | { id: null; name: string; color: '' })[] = [...options, ...(allowNone ? [{ id: null, name: 'Uncategorized', color: '' as const }] : [])];
  const chosen = options.find((o) => o.id === value) ?? null;
  const { open } = pop;
  useEffect(() => {
    if (!open) return;
    const i = Math.max(0, all.findIndex((o) => o.id === value));
    items.current[i]?.focus();
    // Focus moves when the list opens, not when the options change under it.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [open]);
  const choose = (id: string | null) => {
    pop.close(true);
    if (id !== value) onChange(id);
  };
  const onKey = (e: KeyboardEvent) => {
    const at = items.current.findIndex((el) => el === document.activeElement);
    const go = (i: number) => {
      e.preventDefault();
      items.current[(i + all.length) % all.length]?.focus();
    };
    if (e.key === 'ArrowDown') go(at + 1);
    else if (e.key === 'ArrowUp') go(at - 1);
  };
  const setRef = (el: HTMLButtonElement | null) => {
    pop.trigger.current = el;
    if (typeof buttonRef === 'function') buttonRef(el);
    else if (buttonRef) (buttonRef as { current: HTMLButtonElement | null }).current = el;
  };
  return (
    <div className="project-select" ref={pop.container}>
      {/* Held while something saves, not disabled: a focused button stays focused (a disabled one drops it). */}
      <button type="button" ref={setRef} aria-disabled={disabled || undefined} aria-haspopup="listbox" aria-expanded={open} aria-label={`Project: ${chosen?.name ?? 'Uncategorized'}`} onClick={() => !disabled && pop.setOpen(!open)}>
        {chosen ? <span className="nl-dot" style={{ background: chosen.color }} /> : null}
        <span>{chosen?.name ?? 'Uncategorized'}</span>
        <ChevronDown size={14} aria-hidden />
      </button>
      {open ? (
        <div role="listbox" aria-label="Project" className="project-select-list" onKeyDown={onKey}>
          {all.map((o, i) => (
            <div
              key={o.id ?? 'none'}
              role="option"
              tabIndex={-1}
              aria-selected={o.id === (chosen?.id ?? null)}
              ref={(el) => {
                items.current[i] = el;
              }}
              onClick={() => choose(o.id)}
              onKeyDown={(e) => {
                if (e.key === 'Enter' || e.key === ' ') {
                  e.preventDefault();
                  choose(o.id);
                }
              }}
            >
              {o.color ? <span className="nl-dot" style={{ background: o.color }} /> : null}
              {o.name}
            </div>
          ))}
        </div>
      ) : null}
    </div>
  );
}
