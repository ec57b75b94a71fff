// The template button and, once pressed, the row of the four presets.
import { useEffect, useRef, useState } from 'react';
import { FOCUS_TEMPLATES } from '../focus/templates';
import { presetLabel, presetMatching, rowKeyTarget, templateButtonText } from './focusTemplatePicker';

export interface FocusTemplatePickerProps {
  durations: { workDuration: number | null; breakDuration: number | null };
  onChoose: (presetId: string) => void;
  /** The row shows from the start (the onboarding lesson teaches it). */
  initiallyOpen?: boolean;
}

export function FocusTemplatePicker({ durations, onChoose, initiallyOpen = false }: FocusTemplatePickerProps) {
  const [open, setOpen] = useState(initiallyOpen);
  const box = useRef<HTMLDivElement>(null);
  const button = useRef<HTMLButtonElement>(null);
  const matching = presetMatching(durations);

  // A press outside the controls or Escape puts the row away.
  useEffect(() => {
    if (!open || initiallyOpen) return;
    const onDown = (e: PointerEvent) => {
      if (!box.current?.contains(e.target as Node)) setOpen(false);
    };
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape') return;
      setOpen(false);
      button.current?.focus();
    };
    document.addEventListener('pointerdown', onDown);
    document.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener('pointerdown', onDown);
      document.removeEventListener('keydown', onKey);
    };
  }, [open, initiallyOpen]);

  const checkedIndex = Math.max(0, FOCUS_TEMPLATES.findIndex((p) => p.id === matching?.id));
  const onRowKey = (e: React.KeyboardEvent<HTMLDivElement>) => {
    const radios = [...(box.current?.querySelectorAll<HTMLButtonElement>('[role="radio"]') ?? [])];
    const at = radios.indexOf(document.activeElement as HTMLButtonElement);
    const next = rowKeyTarget(e.key, at < 0 ? checkedIndex : at, radios.length);
    if (next === null) return;
    e.preventDefault();
    radios[next]?.focus();
  };

  return (
    <div className="tracker-popup__templates" ref={box}>
      <button
        ref={button}
        type="button"
        className="tracker-popup__template-button"
        title="Choose focus template"
        aria-haspopup="true"
        aria-expanded={open}
        onClick={() => setOpen((o) => initiallyOpen || !o)}
      >
        {templateButtonText(durations)}
      </button>
      {open && (
        <div role="radiogroup" aria-label="Choose focus template" className="tracker-popup__preset-row" onKeyDown={onRowKey}>
          {FOCUS_TEMPLATES.map((p, i) => (
            <button
              key={p.id}
              type="button"
              role="radio"
              aria-checked={p.id === matching?.id}
              tabIndex={i === checkedIndex ? 0 : -1}
              aria-label={presetLabel(p)}
              onClick={() => {
                // The row goes away with the chosen preset in it: the keyboard goes back to
                // the button that opened it instead of falling to the page.
                if (!initiallyOpen) {
                  setOpen(false);
                  button.current?.focus();
                }
                onChoose(p.id);
              }}
            >
              <span className="tracker-popup__preset-name">{p.name}</span>
              <span className="tracker-popup__preset-minutes">{`${p.workDuration} / ${p.breakDuration}`}</span>
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
