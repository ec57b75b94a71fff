// The popup's dial: the day ring (productive, idle and break seconds over the
// larger of the goal and the day), the focus cycle's arcs around it, and the
// core (the start/stop button) in the middle.
import { useEffect, useRef, useState, type ReactNode } from 'react';
import { arcPath, CYCLE_RADIUS, cycleArcs, DAY_RING, DIAL_SIZE, dayRingArcs, type DayParts } from './dialGeometry';
import { placeHint, type HintPlace } from './dialHint';
import { formatDuration } from './durationFormat';
import './trackerDial.css';

const DAY_LABELS: Record<string, string> = { productive: 'Active', idle: 'Idle', break: 'Break' };
const CYCLE_STROKE = 6;

export interface TrackerDialProps {
  parts: DayParts;
  goalSeconds: number;
  focusMinutes: number;
  breakMinutes: number;
  focusProgress: number;
  breakProgress: number;
  children: ReactNode;
}

export function TrackerDial({ parts, goalSeconds, focusMinutes, breakMinutes, focusProgress, breakProgress, children }: TrackerDialProps) {
  const day = dayRingArcs(parts, goalSeconds);
  const cycle = cycleArcs(focusMinutes, breakMinutes, focusProgress, breakProgress);
  const seconds = { productive: parts.productive, idle: parts.idle, break: parts.breakTime } as Record<string, number>;
  const dayRow = (key: string) => `${DAY_LABELS[key]} ${formatDuration(seconds[key] ?? 0, { withSeconds: true })}`;
  const rowsOf = (part: string): string[] | null => {
    if (part === 'focus') return [`Focus ${focusMinutes}m`];
    if (part === 'rest') return [`Break ${breakMinutes}m`];
    if (part === 'core') return ['productive', 'idle', 'break'].map(dayRow);
    return DAY_LABELS[part] ? [dayRow(part)] : null;
  };
  const box = useRef<HTMLDivElement>(null);
  // The hint keeps where it stands and what it is about; its rows are read from the figures at every
  // render, so a hint held still under the pointer follows a start, a stop or the ticking seconds.
  const [hint, setHint] = useState<{ part: string; stacked: boolean; place: HintPlace } | null>(null);
  const onPointerMove = (e: React.PointerEvent) => {
    const part = (e.target as Element).closest?.('[data-part]')?.getAttribute('data-part');
    const rows = part ? rowsOf(part) : null;
    const rect = box.current?.getBoundingClientRect();
    if (!part || !rows || !rect || !(rect.width > 0)) {
      setHint(null);
      return;
    }
    const scale = DIAL_SIZE / rect.width;
    const measure = rowMeasure(getComputedStyle(box.current!).fontFamily);
    const px = (e.clientX - rect.left) * scale;
    const py = (e.clientY - rect.top) * scale;
    // Beside the ring only a narrow hint clears the core: where the one-line hint finds no side, its
    // label goes over its figure, so that it still shows by the pointer rather than in the corner.
    let shown = { rows, ...hintSize(rows, measure) };
    let place = placeHint(px, py, shown.width, shown.height);
    if (place.side === 'corner' && part !== 'core') {
      const stackedRows = rows.flatMap(stackRow);
      const stacked = { rows: stackedRows, ...hintSize(stackedRows, measure) };
      const there = placeHint(px, py, stacked.width, stacked.height);
      if (there.side !== 'corner') [shown, place] = [stacked, there];
    }
    setHint({ part, stacked: shown.rows !== rows, place });
  };
  // Escape puts the hint away.
  const showing = hint !== null;
  useEffect(() => {
    if (!showing) return;
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') setHint(null);
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [showing]);
  const liveRows = hint ? rowsOf(hint.part) : null;
  const hintRows = liveRows && hint?.stacked ? liveRows.flatMap(stackRow) : liveRows;
  const hintBox = hintRows && box.current ? hintSize(hintRows, rowMeasure(getComputedStyle(box.current).fontFamily)) : null;
  return (
    <div className="tracker-dial" ref={box} onPointerMove={onPointerMove} onPointerLeave={() => setHint(null)}>
      <svg className="tracker-dial__rings" viewBox={`0 0 ${DIAL_SIZE} ${DIAL_SIZE}`} aria-hidden="true">
        <circle className="tracker-dial__track" cx={DIAL_SIZE / 2} cy={DIAL_SIZE / 2} r={DAY_RING.radius} strokeWidth={DAY_RING.stroke} fill="none" />
        {day.map((arc) => (
          <path key={arc.key} className={`tracker-dial__day tracker-dial__day--${arc.key}`} d={arcPath(arc, DAY_RING.radius)} strokeWidth={DAY_RING.stroke} fill="none" data-part={arc.key}></path>
        ))}
        {[
          [cycle.focus, cycle.focusFill],
          [cycle.rest, cycle.restFill],
        ].map(([arc, fill]) => {
          const a = arc as typeof cycle.focus;
          const f = fill as typeof cycle.focus;
          return (
            <g key={a.key} className={`tracker-dial__cycle tracker-dial__cycle--${a.key}`} data-part={a.key}>
              <path className="tracker-dial__cycle-track" d={arcPath(a, CYCLE_RADIUS)} strokeWidth={CYCLE_STROKE} fill="none" strokeLinecap="round" />
              {f.end > f.start && <path className="tracker-dial__cycle-fill" d={arcPath(f, CYCLE_RADIUS)} strokeWidth={CYCLE_STROKE} fill="none" strokeLinecap="round" />}
            </g>
          );
        })}
      </svg>
      <div className="tracker-dial__core" data-part="core">
        {children}
      </div>
      {hint && hintRows && hintBox && (
        <div
          className="tracker-dial__hint"
          role="tooltip"
          data-side={hint.place.side}
          style={{ left: `${(hint.place.x / DIAL_SIZE) * 100}%`, top: `${(hint.place.y / DIAL_SIZE) * 100}%`, width: hintBox.width, minHeight: hintBox.height }}
        >
          {hintRows.map((row) => (
            <span key={row}>{row}</span>
          ))}
        </div>
      )}
    </div>
  );
}

/** "Focus 25m" as "Focus" over "25m" (the label keeps its space, so that the hint still reads "Focus 25m"). */
export const stackRow = (row: string): string[] => {
  const cut = row.lastIndexOf(' ');
  return cut > 0 ? [row.slice(0, cut + 1), row.slice(cut + 1)] : [row];
};

/** The hint's box in dial units (the dial's layout is 248 px, so one unit is one px): the rows as the
 *  hint's own font sets them, plus its padding. Where no canvas measures text, about 6.5 units a character. */
export function hintSize(rows: string[], measure: (row: string) => number | null) {
  const longest = rows.reduce((n, r) => Math.max(n, measure(r) ?? r.length * 6.5), 0);
  return { width: Math.min(DIAL_SIZE, Math.ceil(longest) + HINT_PAD_X + 1), height: rows.length * HINT_LINE + HINT_PAD_Y };
}

// The hint box's CSS: 11 px text on 16 px lines, 5 px above and below, 8 px either side.
const HINT_PAD_X = 16;
const HINT_PAD_Y = 10;
const HINT_LINE = 16;
let measurer: CanvasRenderingContext2D | null | undefined;

/** A measure of rows in the 11 px face of `family` (the dial's own), or null where no canvas measures text. */
function rowMeasure(family: string): (row: string) => number | null {
  if (measurer === undefined) {
    try {
      measurer = document.createElement('canvas').getContext('2d');
    } catch {
      measurer = null;
    }
  }
  const ctx = measurer;
  if (!ctx) return () => null;
  ctx.font = `11px ${family || 'sans-serif'}`;
  return (row) => ctx.measureText(row).width;
}
