// The working day as one track with two thumbs, "Start around" and "Finish
// around"; a press on the track moves the nearer thumb and drags it.
import { useRef, useState, type KeyboardEvent, type PointerEvent } from 'react';
import { formatMinutes } from '../../kit/services/timeFormat';
import { TIME_GRID } from '../model/journeyConstants';
import { AXIS_MINUTES, minutesAt, moveThumb, nearerThumb, windowText, type Thumb } from './workingHours';

export interface WorkingHoursSliderProps {
  start: number;
  end: number;
  finishId?: string;
  /** The profile's time format; 12-hour when unset. */
  timeFormat?: string | null;
  onChange: (range: { start: number; end: number }) => void;
}

const SPAN = TIME_GRID.last - TIME_GRID.first;
const at = (m: number) => `${((m - TIME_GRID.first) / SPAN) * 100}%`;

export function WorkingHoursSlider({ start, end, finishId, timeFormat, onChange }: WorkingHoursSliderProps) {
  const format = timeFormat || '12h';
  const track = useRef<HTMLDivElement>(null);
  const [dragging, setDragging] = useState<Thumb | null>(null);

  const moveTo = (thumb: Thumb, clientX: number) => {
    const box = track.current?.getBoundingClientRect();
    if (!box) return;
    onChange(moveThumb(thumb, minutesAt(clientX, box.left, box.width), start, end));
  };
  const onPointerDown = (e: PointerEvent) => {
    const box = track.current?.getBoundingClientRect();
    if (!box || e.button !== 0) return;
    const thumb = nearerThumb(minutesAt(e.clientX, box.left, box.width), start, end);
    setDragging(thumb);
    moveTo(thumb, e.clientX);
    (e.currentTarget as Element).setPointerCapture?.(e.pointerId);
    document.getElementById(thumb === 'end' && finishId ? finishId : `onb-hours-${thumb}`)?.focus({ preventScroll: true });
  };
  const onKeyDown = (thumb: Thumb) => (e: KeyboardEvent) => {
    const value = thumb === 'start' ? start : end;
    const to =
      e.key === 'ArrowLeft' || e.key === 'ArrowDown' ? value - TIME_GRID.step
      : e.key === 'ArrowRight' || e.key === 'ArrowUp' ? value + TIME_GRID.step
      : e.key === 'Home' ? TIME_GRID.first
      : e.key === 'End' ? TIME_GRID.last
      : null;
    if (to === null) return;
    e.preventDefault();
    onChange(moveThumb(thumb, to, start, end));
  };
  const thumb = (which: Thumb, label: string, value: number, min: number, max: number) => (
    <span
      id={which === 'end' && finishId ? finishId : `onb-hours-${which}`}
      role="slider"
      tabIndex={0}
      aria-label={label}
      aria-valuemin={min}
      aria-valuemax={max}
      aria-valuenow={value}
      aria-valuetext={formatMinutes(value, format)}
      className="onb-hours__thumb"
      style={{ left: at(value) }}
      onKeyDown={onKeyDown(which)}
    />
  );

  return (
    <div className="onb-hours">
      <div className="onb-hours__labels">
        <span>
          Start around <strong>{formatMinutes(start, format)}</strong>
        </span>
        <span className="onb-hours__window">{windowText(start, end)}</span>
        <span>
          Finish around <strong>{formatMinutes(end, format)}</strong>
        </span>
      </div>
      <div
        ref={track}
        className="onb-hours__track"
        onPointerDown={onPointerDown}
        onPointerMove={(e) => dragging && moveTo(dragging, e.clientX)}
        onPointerUp={() => setDragging(null)}
        onPointerCancel={() => setDragging(null)}
      >
        <span className="onb-hours__fill" style={{ left: at(start), width: `${((end - start) / SPAN) * 100}%` }} />
        {thumb('start', 'Start around', start, TIME_GRID.first, end - TIME_GRID.step)}
        {thumb('end', 'Finish around', end, start + TIME_GRID.step, TIME_GRID.last)}
      </div>
      <div className="onb-hours__axis" aria-hidden="true">
        {AXIS_MINUTES.map((m) => (
          <span key={m} style={{ left: at(m) }}>
            {formatMinutes(m, format)}
          </span>
        ))}
      </div>
      <p className="onb-card__note">Drag either end. Adjust in 15-minute steps.</p>
    </div>
  );
}
