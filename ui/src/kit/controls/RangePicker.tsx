// The report range presets as a menu, each with the days it covers.
import { formatDateLabel } from '../services/dateLabels';
import { RANGE_PRESETS, resolveRange, type ResolvedRange } from '../data/ranges';
import { Select } from './Select';

const dayMonth = (key: string) => formatDateLabel(key, 'en-GB', { day: 'numeric', month: 'short' });

export interface RangePickerProps {
  value: string;
  onChange: (key: string) => void;
  label?: string;
  className?: string;
  getRange?: (key: string) => ResolvedRange;
  options?: readonly { key: string; label: string }[];
  note?: string;
}

export function RangePicker({ value, onChange, label = 'Date range', className, getRange = (k) => resolveRange(k), options = RANGE_PRESETS, note }: RangePickerProps) {
  const resolved = options.map((o) => ({ o, r: getRange(o.key) }));
  const current = getRange(value);
  return (
    <Select
      value={value}
      onChange={onChange}
      label={label}
      className={className}
      heading="Date range"
      icon="calendar"
      fit={false}
      note={note ?? `Through ${formatDateLabel(current.end, 'en-US', { month: 'short', day: 'numeric', year: 'numeric' })}`}
      options={resolved.map(({ o, r }) => ({ key: o.key, label: o.label, detail: r.start === r.end ? dayMonth(r.start) : `${dayMonth(r.start)} – ${dayMonth(r.end)}` }))}
    />
  );
}
