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

interface TimeBarDrag {
  edge: TimeBarEdge;
  pointerId: number;
  grab: number;
  range: Range;
  // Where the pointer was when the range was last followed.
  x: number;
}

export function TimeBar({ range, format, color, disabled, onCommit }: TimeBarProps) {
  // The window is fixed while the bar is shown, so a handle keeps its place (and the keyboard's
  // focus) from step to step; only a range moved out of it elsewhere (on the grid) draws it anew.
  const [bar, setBar] = useState(() => timeBarWindow(range));
  if (range.startMinute < bar.start || range.endMinute > bar.end) setBar(timeBarWindow(range));
  const track = useRef<HTMLDivElement>(null);
  const [drag, setDragState] = useState<TimeBarDrag | null>(null);
  // The handlers read the drag from here, not from the last render: the moves and the release can
  // all arrive before the page draws again.
  const dragNow = useRef<TimeBarDrag | null>(null);
  const setDrag = (next: TimeBarDrag | null) => {
    dragNow.current = next;
    setDragState(next);
  };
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
    // The pressed handle takes the keyboard, as a slider does, so the arrow keys go on from there.
    if (edge !== 'move') e.currentTarget.focus({ preventScroll: true });
    track.current?.setPointerCapture?.(e.pointerId);
    setDrag({ edge, pointerId: e.pointerId, grab: minuteAt(e.clientX) - range.startMinute, range, x: e.clientX });
  };
  const follow = (held: TimeBarDrag, clientX: number): TimeBarDrag =>
    clientX === held.x ? held : { ...held, x: clientX, range: timeBarRange(held.edge, range, minuteAt(clientX), bar, held.grab) };
  const move = (e: PointerEvent<HTMLDivElement>) => {
    const held = dragNow.current;
    if (!held || e.pointerId !== held.pointerId) return;
    setDrag(follow(held, e.clientX));
  };
  const release = (e: PointerEvent<HTMLDivElement>) => {
    const held = dragNow.current;
    if (!held || e.pointerId !== held.pointerId) return;
    // Let go where the pointer is, whether or not a move there came first (a press let go where
    // it was pressed changes nothing).
    const last = follow(held, e.clientX);
    setDrag(null);
    if (last.range.startMinute !== range.startMinute || last.range.endMinute !== range.endMinute) onCommit(last.range, last.edge);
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
