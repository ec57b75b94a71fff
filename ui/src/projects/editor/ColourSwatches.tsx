// The project colour as a radio group: one Tab stop (the chosen swatch, else the first); the arrow keys
// choose the next or previous swatch (wrapping), Home and End the first and last, and take the focus with them.
import { useRef, type KeyboardEvent } from 'react';

export interface ColourSwatchesProps {
  colours: readonly string[];
  value: string;
  onChange: (colour: string) => void;
}

const STEPS: Record<string, (at: number, n: number) => number> = {
  ArrowRight: (at, n) => (at + 1) % n,
  ArrowDown: (at, n) => (at + 1) % n,
  ArrowLeft: (at, n) => (at - 1 + n) % n,
  ArrowUp: (at, n) => (at - 1 + n) % n,
  Home: () => 0,
  End: (_, n) => n - 1,
};

export function ColourSwatches({ colours, value, onChange }: ColourSwatchesProps) {
  const swatches = useRef<(HTMLButtonElement | null)[]>([]);
  const chosen = colours.findIndex((c) => c.toLowerCase() === value.toLowerCase());
  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    const step = STEPS[e.key];
    if (!step || colours.length === 0) return;
    e.preventDefault();
    const next = step(chosen < 0 ? 0 : chosen, colours.length);
    onChange(colours[next]);
    swatches.current[next]?.focus();
  };
  return (
    <div role="radiogroup" aria-label="Project colour" className="pr-swatches" onKeyDown={onKeyDown}>
      {colours.map((c, i) => (
        <button
          key={c}
          ref={(el) => {
            swatches.current[i] = el;
          }}
          type="button"
          role="radio"
          aria-checked={i === chosen}
          tabIndex={i === chosen || (chosen < 0 && i === 0) ? 0 : -1}
          aria-label={`Colour ${c}`}
          className="pr-swatch"
          style={{ background: c }}
          onClick={() => onChange(c)}
        />
      ))}
    </div>
  );
}
