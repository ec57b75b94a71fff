// The inline editor of a focus or break duration: decrease and increase step
// within the range; the value turns into a number field on a digit or a click;
// ArrowUp and ArrowDown step, Home and End jump to the limits; Enter or Apply
// applies a valid number, rounded and kept within the range; Escape closes.
import { useState, type KeyboardEvent } from 'react';
import { clampMinutes, DURATION_LIMITS, stepMinutes, type DurationPart } from './durationLimits';

export interface InlineDurationEditorProps {
  part: DurationPart;
  minutes: number;
  onApply: (minutes: number) => void;
  onClose: () => void;
}

const NAME: Record<DurationPart, string> = { focus: 'focus', break: 'break' };

export function InlineDurationEditor({ part, minutes, onApply, onClose }: InlineDurationEditorProps) {
  const { min, max } = DURATION_LIMITS[part];
  const [value, setValue] = useState(() => clampMinutes(part, minutes) ?? min);
  const [typing, setTyping] = useState<string | null>(null);

  const apply = (n: number | string) => {
    const next = clampMinutes(part, n);
    if (next === null) return;
    setValue(next);
    setTyping(null);
    onApply(next);
  };

  const keys = (e: KeyboardEvent) => {
    const moves: Record<string, () => number> = {
      ArrowUp: () => stepMinutes(part, value, 1),
      ArrowDown: () => stepMinutes(part, value, -1),
      Home: () => min,
      End: () => max,
    };
    if (e.key === 'Escape') {
      e.preventDefault();
      onClose();
    } else if (moves[e.key]) {
      e.preventDefault();
      setTyping(null);
      setValue(moves[e.key]());
    } else if (typing === null && /^[0-9]$/.test(e.key)) {
      e.preventDefault();
      setTyping(e.key);
    } else if (e.key === 'Enter') {
      e.preventDefault();
      apply(typing ?? value);
    }
  };

  return (
    <div className="tracker-popup__editor" role="group" aria-label={`Edit ${NAME[part]} minutes`} onKeyDown={keys}>
      <button type="button" aria-label={`Decrease ${NAME[part]} minutes`} disabled={value <= min} onClick={() => setValue(stepMinutes(part, value, -1))}>
        −
      </button>
      {typing === null ? (
        // The editor opens with the keyboard on its value, so the arrows and digits work at once.
        <button type="button" autoFocus aria-label={`${part === 'focus' ? 'Focus' : 'Break'} minutes`} onClick={() => setTyping(String(value))}>
          {value}m
        </button>
      ) : (
        <input
          // The field replaces the value the user was typing on; the typing goes on in it.
          autoFocus
          type="text"
          inputMode="numeric"
          onFocus={(e) => e.currentTarget.setSelectionRange(e.currentTarget.value.length, e.currentTarget.value.length)}
          aria-label={`${part === 'focus' ? 'Focus' : 'Break'} minutes`}
          value={typing}
          onChange={(e) => setTyping(e.target.value)}
        />
      )}
      <button type="button" aria-label={`Increase ${NAME[part]} minutes`} disabled={value >= max} onClick={() => setValue(stepMinutes(part, value, 1))}>
        +
      </button>
      <button type="button" aria-label={`Apply ${NAME[part]} minutes`} onClick={() => apply(typing ?? value)}>
        Apply
      </button>
    </div>
  );
}
