// The range choice of Analytics and Projects, with its custom dates.
import { useMemo, useState } from 'react';
import { addDays, resolveRangePreset, toDateKey, type DateRange } from '../kit/services/dateRange';

export const LEGACY_RANGES = [
  { id: 'week', label: 'This Week' },
  { id: 'month', label: 'This Month' },
  { id: 'year', label: 'This Year' },
  { id: 'custom', label: 'Custom' },
] as const;

export interface RangeChoice {
  preset: string;
  custom: { start: string; end: string };
}

/** Both pages start on "This Week", with a custom range from six days ago to today. */
export function useLegacyRange(): [DateRange & { preset: string }, RangeChoice, (c: RangeChoice) => void] {
  const [choice, setChoice] = useState<RangeChoice>(() => {
    const today = new Date();
    return { preset: 'week', custom: { start: toDateKey(addDays(today, -6)), end: toDateKey(today) } };
  });
  const range = useMemo(() => ({ ...resolveRangePreset(choice.preset, choice.custom.start, choice.custom.end), preset: choice.preset }), [choice]);
  return [range, choice, setChoice];
}

export function RangeButtons({ choice, onChange }: { choice: RangeChoice; onChange: (c: RangeChoice) => void }) {
  const date = (key: 'start' | 'end', label: string) => (
    <label>
      {label} <input type="date" value={choice.custom[key]} onChange={(e) => e.target.value && onChange({ ...choice, custom: { ...choice.custom, [key]: e.target.value } })} />
    </label>
  );
  return (
    <div role="group" aria-label="Range" className="legacy-range">
      {LEGACY_RANGES.map((r) => (
        <button key={r.id} type="button" aria-pressed={choice.preset === r.id} onClick={() => onChange({ ...choice, preset: r.id })}>
          {r.label}
        </button>
      ))}
      {choice.preset === 'custom' && (
        <>
          {date('start', 'Start')}
          {date('end', 'End')}
        </>
      )}
    </div>
  );
}
