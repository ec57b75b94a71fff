// The work window on a 24-hour track: two handles and the band between them,
// snapping to half hours.
import { useRef, type PointerEvent as ReactPointerEvent } from 'react';
import { printMinutes } from '../model/clock';
import { DAY_MINUTES, dragEnd, dragStart, keyStep, LAST_END, MIN_LENGTH, moveWindow, nearerHandle, pointerMinutes, type Handle } from '../model/workWindow';

type Win = { start: number; end: number };
type Drag = { kind: Handle | 'band'; grab: number };

export function WorkWindowSlider({ value, timeFormat, onChange, disabled }: { value: Win; timeFormat: string; onChange: (w: Win) => void; disabled?: boolean }) {
  const track = useRef<HTMLDivElement>(null);
  const drag = useRef<Drag | null>(null);
  const held = useRef(value);
  held.current = value;

  const at = (e: { clientX: number }) => {
    const r = track.current!.getBoundingClientRect();
    return pointerMinutes(e.clientX, r.left, r.width);
  };
  const report = (next: Win) => {
    if (next.start === held.current.start && next.end === held.current.end) return;
    held.current = next;
    onChange(next);
  };
  const apply = (d: Drag, m: number) => {
    const w = held.current;
    report(d.kind === 'start' ? dragStart(w, m) : d.kind === 'end' ? dragEnd(w, m) : moveWindow(w, m, d.grab));
  };

  const down = (e: ReactPointerEvent<HTMLElement>, kind: Handle | 'band' | 'track') => {
    if (disabled || e.button !== 0) return;
    e.preventDefault();
    e.stopPropagation();
    const m = at(e);
    const d: Drag = kind === 'track' ? { kind: nearerHandle(held.current, m), grab: 0 } : { kind, grab: m - held.current.start };
    drag.current = d;
    track.current!.setPointerCapture?.(e.pointerId);
    if (kind === 'track') apply(d, m);
    if (kind === 'start' || kind === 'end') (e.currentTarget as HTMLElement).focus();
  };

  const pct = (m: number) => `${(m / DAY_MINUTES) * 100}%`;
  const label = `Work window ${printMinutes(value.start, timeFormat)} to ${printMinutes(value.end, timeFormat)}`;
  const handle = (h: Handle) => (
    <button
      type="button"
      role="slider"
      className={`st-ww-handle is-${h}`}
      aria-label={h === 'start' ? 'Start time' : 'End time'}
      aria-valuemin={h === 'start' ? 0 : value.start + MIN_LENGTH}
      aria-valuemax={h === 'start' ? value.end - MIN_LENGTH : LAST_END}
      aria-valuenow={h === 'start' ? value.start : value.end}
      aria-valuetext={printMinutes(h === 'start' ? value.start : value.end, timeFormat)}
      disabled={disabled}
      style={{ left: pct(h === 'start' ? value.start : value.end) }}
      onPointerDown={(e) => down(e, h)}
      onKeyDown={(e) => {
        const next = keyStep(held.current, h, e.key);
        if (!next) return;
        e.preventDefault();
        report(next);
      }}
    />
  );
  return (
    <div className="st-ww" role="group" aria-label={label}>
      <div
        ref={track}
        className="st-ww-track"
        onPointerDown={(e) => down(e, 'track')}
        onPointerMove={(e) => drag.current && apply(drag.current, at(e))}
        onPointerUp={() => {
          drag.current = null;
        }}
        onPointerCancel={() => {
          drag.current = null;
        }}
      >
        <div className="st-ww-band" style={{ left: pct(value.start), width: pct(value.end - value.start) }} onPointerDown={(e) => down(e, 'band')} />
        {handle('start')}
        {handle('end')}
      </div>
      <div className="st-ww-labels" aria-hidden>
        <span style={{ left: pct(value.start) }}>{printMinutes(value.start, timeFormat)}</span>
        <span style={{ left: pct(value.end) }}>{printMinutes(value.end, timeFormat)}</span>
      </div>
    </div>
  );
}
