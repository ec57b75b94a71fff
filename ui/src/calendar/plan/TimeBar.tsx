// A small bar of the hours around a plan item: drag its fill to move it, its
// handles (or the arrow keys on them) to change its start or end.
import { useMemo, useRef, useState, type KeyboardEvent, type PointerEvent } from 'react';
import { formatMinutes, formatMinutesRange, type TimeFormat } from '../../kit/services/timeFormat';
import { formatMinutesShort } from '../../kit/data/ranges';
import { TIME_BAR_STEP, timeBarRange, timeBarWindow, type Range, type TimeBarEdge } from './planRange';

export interface TimeBarProps {
  range: Range;
  date: string;
  format: TimeFormat;
  color?: string | null;
  disabled?: boolean;
  onCommit: (range: Range, edge: TimeBarEdge) => void;
}

export function TimeBar({ range, format, color, disabled, onCommit }: TimeBarProps) {
  // The window is fixed while the bar is shown.
  const [bar] = useState(() => timeBarWindow(range));
  const track = useRef<HTMLDivElement>(null);
  const [drag, setDrag] = useState<{ edge: TimeBarEdge; pointerId: number; grab: number; range: Range } | null>(null);
  const shown = drag?.range ?? range;
  const span = bar.end - bar.start;
  const at = (m: number) => `${((m - bar.start) / span) * 100}%`;
  const minuteAt = (x: number) => {
    const r = track.current?.getBoundingClientRect();
    return r && r.width > 0 ? bar.start + ((x - r.left) / r.width) * span : bar.start;
  };
  const press = (edge: TimeBarEdge) => (e: PointerEvent<HTMLElement>) => {
    if (e.button !== 0 || disabled) return;
    e.preventDefault();
    e.stopPropagation();
    track.current?.setPointerCapture?.(e.pointerId);
    setDrag({ edge, pointerId: e.pointerId, grab: minuteAt(e.clientX) - range.startMinute, range });
  };
  const move = (e: PointerEvent<HTMLDivElement>) => {
    if (!drag || e.pointerId !== drag.pointerId) return;
    setDrag({ ...drag, range: timeBarRange(drag.edge, range, minuteAt(e.clientX), bar, drag.grab) });
  };
  const release = (e: PointerEvent<HTMLDivElement>) => {
    if (!drag || e.pointerId !== drag.pointerId) return;
    setDrag(null);
    if (drag.range.startMinute !== range.startMinute || drag.range.endMinute !== range.endMinute) onCommit(drag.range, drag.edge);
  };
  const key = (edge: 'start' | 'end') => (e: KeyboardEvent) => {
    const step = (e.shiftKey ? 60 : TIME_BAR_STEP) * (e.key === 'ArrowLeft' || e.key === 'ArrowDown' ? -1 : e.key === 'ArrowRight' || e.key === 'ArrowUp' ? 1 : 0);
    if (!step || disabled) return;
    e.preventDefault();
    const next = timeBarRange(edge, range, (edge === 'start' ? range.startMinute : range.endMinute) + step, bar);
    if (next.startMinute !== range.startMinute || next.endMinute !== range.endMinute) onCommit(next, edge);
  };
  const hours = useMemo(() => Array.from({ length: span / 60 + 1 }, (_, i) => bar.start + i * 60), [span, bar.start]);
  const handle = (edge: 'start' | 'end') => {
    const m = edge === 'start' ? shown.startMinute : shown.endMinute;
    return (
      <span
        role="slider"
        tabIndex={0}
        aria-label={edge === 'start' ? 'Starts' : 'Ends'}
        aria-valuemin={bar.start}
        aria-valuemax={bar.end}
        aria-valuenow={m}
        aria-valuetext={formatMinutes(m, format)}
        aria-disabled={disabled || undefined}
        className={`time-bar-handle is-${edge}`}
        style={{ left: at(m) }}
        onPointerDown={press(edge)}
        onKeyDown={key(edge)}
      />
    );
  };
  return (
    <div className={['time-bar', disabled ? 'is-disabled' : ''].filter(Boolean).join(' ')}>
      <div className="time-bar-readout">
        <span>{formatMinutesRange(shown.startMinute, shown.endMinute, format)}</span>
        <span>{formatMinutesShort(shown.endMinute - shown.startMinute)}</span>
      </div>
      <div className="time-bar-track" ref={track} onPointerMove={move} onPointerUp={release} onPointerCancel={() => setDrag(null)}>
        {hours.map((h) => (
          <span key={h} className="time-bar-tick" style={{ left: at(h) }} aria-hidden />
        ))}
        <span className="time-bar-fill" style={{ left: at(shown.startMinute), width: `${((shown.endMinute - shown.startMinute) / span) * 100}%`, background: color ?? undefined }} onPointerDown={press('move')} />
        {handle('start')}
        {handle('end')}
      </div>
    </div>
  );
}
