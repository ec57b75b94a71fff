// The project picker ("Switch project"): one radio item per project with its
// colour, name and time today, then "Add project" and "Manage projects" when
// the host gives them. Arrow keys, Home and End move between the items; Escape
// a press outside, or the window losing the focus to another application
// closes it (Escape and a chosen item give the focus back to the pill).
import { useEffect, useRef, type RefObject } from 'react';
import type { Project } from '../../kit/data/records';
import { Check, Plus, Settings2 } from 'lucide-react';
import { LineIcon } from '../../kit/components/lineIcon';
import { formatDuration } from './durationFormat';
import { menuKeyTarget } from '../../kit/controls/menuKeys';

export interface ProjectPickerProps {
  items: Project[];
  selectedId: string | undefined;
  totals: Record<string, number>;
  /** The pill that opened it: presses on it toggle, Escape returns to it. */
  anchor: RefObject<HTMLElement | null>;
  onChoose: (project: Project) => void;
  onClose: () => void;
  onAddProject?: () => void;
  onManageProjects?: () => void;
}

export function ProjectPicker({ items, selectedId, totals, anchor, onChoose, onClose, onAddProject, onManageProjects }: ProjectPickerProps) {
  const box = useRef<HTMLDivElement>(null);

  // Opened, the focus goes to the selected item (else the first).
  useEffect(() => {
    const all = [...(box.current?.querySelectorAll<HTMLElement>('[role^="menuitem"]') ?? [])];
    (all.find((el) => el.getAttribute('aria-checked') === 'true') ?? all[0])?.focus();
  }, []);

  // A press outside the picker and its pill closes it.
  useEffect(() => {
    const onDown = (e: PointerEvent) => {
      const target = e.target as Node;
      if (box.current?.contains(target) || anchor.current?.contains(target)) return;
      onClose();
    };
    // Another application taking the focus closes it too: the window loses it, nothing is pressed here.
    const onBlur = () => onClose();
    document.addEventListener('pointerdown', onDown);
    window.addEventListener('blur', onBlur);
    return () => {
      document.removeEventListener('pointerdown', onDown);
      window.removeEventListener('blur', onBlur);
    };
  }, [anchor, onClose]);

  const onKeyDown = (e: React.KeyboardEvent<HTMLDivElement>) => {
    if (e.key === 'Escape') {
      e.preventDefault();
      onClose();
      anchor.current?.focus();
      return;
    }
    const all = [...(box.current?.querySelectorAll<HTMLElement>('[role^="menuitem"]') ?? [])];
    const next = menuKeyTarget(e.key, all.indexOf(document.activeElement as HTMLElement), all.length);
    if (next === null) return;
    e.preventDefault();
    all[next]?.focus();
  };

  return (
    <div ref={box} role="menu" aria-label="Switch project" className="tracker-popup__picker" onKeyDown={onKeyDown}>
      {items.map((p) => (
        <button
          key={p.id}
          type="button"
          role="menuitemradio"
          tabIndex={-1}
          aria-checked={p.id === selectedId}
          aria-label={`${p.name}, ${formatDuration(totals[p.id] ?? 0)}`}
          className="tracker-popup__picker-item"
          onClick={() => {
            // The item goes with the picker: the focus goes back to the pill, not to the body.
            anchor.current?.focus();
            onChoose(p);
          }}
        >
          <span className="tracker-popup__dot" style={{ background: p.color }} />
          <span className="tracker-popup__picker-name">{p.name}</span>
          <span className="tracker-popup__picker-time">{formatDuration(totals[p.id] ?? 0)}</span>
          <span className="tracker-popup__picker-check" aria-hidden="true">
            {p.id === selectedId && <LineIcon shape={Check} size={14} />}
          </span>
        </button>
      ))}
      {(onAddProject || onManageProjects) && <div className="tracker-popup__picker-rule" role="separator" />}
      {onAddProject && (
        <button type="button" role="menuitem" tabIndex={-1} className="tracker-popup__picker-item is-action" onClick={onAddProject}>
          <LineIcon shape={Plus} size={14} />
          <span className="tracker-popup__picker-name">Add project</span>
        </button>
      )}
      {onManageProjects && (
        <button type="button" role="menuitem" tabIndex={-1} className="tracker-popup__picker-item is-action" onClick={onManageProjects}>
          <LineIcon shape={Settings2} size={14} />
          <span className="tracker-popup__picker-name">Manage projects</span>
        </button>
      )}
    </div>
  );
}
