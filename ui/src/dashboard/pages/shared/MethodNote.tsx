// How a figure is made: a small "i" button that opens its paragraphs.
import type { ReactNode } from 'react';
import { Info } from 'lucide-react';
import { usePopover } from '../../../kit/controls/usePopover';

export function MethodNote({ title, label, align = 'end', children }: { title: string; label?: string; align?: 'start' | 'end'; children: ReactNode }) {
  const pop = usePopover();
  return (
    <span className={`nl-method is-${align}`} ref={pop.container}>
      <button type="button" ref={pop.trigger} className="nl-method-button" aria-label={label ?? title} aria-expanded={pop.open} onClick={() => pop.setOpen(!pop.open)}>
        <Info size={14} aria-hidden />
      </button>
      {pop.open ? (
        <span className="nl-method-panel" role="note" aria-label={label ?? title}>
          <strong>{title}</strong>
          {children}
        </span>
      ) : null}
    </span>
  );
}
