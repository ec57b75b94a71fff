// A weekday-by-hour grid of buttons, one in the tab order: the arrow keys
// move by a weekday or an hour, Home and End to the row's ends. Focusing,
// hovering or clicking a cell picks it.
import { useRef, useState, type CSSProperties } from 'react';
import { WEEKDAYS, moveCell, type Cell } from './weekHourCells';

export interface WeekHourGridProps {
  /** 7 × 24 values, Monday first. */
  values: readonly (readonly number[])[];
  /** Each cell's accessible name. */
  label: (cell: Cell) => string;
  /** The label over every third hour. */
  hourLabel: (hour: number) => string;
  /** A cell's shade (0..1), or none for an empty cell. */
  shade: (value: number) => number | undefined;
  onPick: (cell: Cell) => void;
  gridLabel?: string;
}

const FIRST: Cell = { day: 0, hour: 9 };

// The shade goes to the cell's background (as --shade), never to the whole button, whose focus ring it would fade.
const shadeStyle = (shade: number | undefined) => (shade === undefined ? undefined : ({ '--shade': shade } as CSSProperties));

export function WeekHourGrid({ values, label, hourLabel, shade, onPick, gridLabel }: WeekHourGridProps) {
  const [current, setCurrent] = useState(FIRST);
  const grid = useRef<HTMLDivElement>(null);
  return (
    <div className="nl-heatmap-grid" role="grid" aria-label={gridLabel} ref={grid}>
      <div role="row" className="nl-heatmap-hours" aria-hidden="true">
        <span />
        {Array.from({ length: 24 }, (_, h) => (
          <span key={h}>{h % 3 === 0 ? hourLabel(h) : ''}</span>
        ))}
      </div>
      {WEEKDAYS.map((w, day) => (
        <div role="row" key={w}>
          <span role="rowheader">{w}</span>
          {values[day].map((v, hour) => {
            const cell = { day, hour };
            return (
              <button
                key={hour}
                type="button"
                role="gridcell"
                data-cell={`${day}-${hour}`}
                data-value={v}
                tabIndex={current.day === day && current.hour === hour ? 0 : -1}
                aria-label={label(cell)}
                style={shadeStyle(shade(v))}
                onFocus={() => {
                  setCurrent(cell);
                  onPick(cell);
                }}
                onMouseEnter={() => onPick(cell)}
                onClick={() => onPick(cell)}
                onKeyDown={(e) => {
                  const next = moveCell(cell, e.key);
                  if (!next) return;
                  e.preventDefault();
                  setCurrent(next);
                  grid.current?.querySelector<HTMLButtonElement>(`[data-cell="${next.day}-${next.hour}"]`)?.focus();
                }}
              />
            );
          })}
        </div>
      ))}
    </div>
  );
}
