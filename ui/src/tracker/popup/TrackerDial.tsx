// The popup's dial: the day ring (productive, idle and break seconds over the
// larger of the goal and the day), the focus cycle's arcs around it, and the
// core (the start/stop button) in the middle.
import type { ReactNode } from 'react';
import { arcPath, CYCLE_RADIUS, cycleArcs, DAY_RING, DIAL_SIZE, dayRingArcs, type DayParts } from './dialGeometry';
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
  return (
    <div className="tracker-dial">
      <svg className="tracker-dial__rings" viewBox={`0 0 ${DIAL_SIZE} ${DIAL_SIZE}`} aria-hidden="true">
        <circle className="tracker-dial__track" cx={DIAL_SIZE / 2} cy={DIAL_SIZE / 2} r={DAY_RING.radius} strokeWidth={DAY_RING.stroke} fill="none" />
        {day.map((arc) => (
          <path key={arc.key} className={`tracker-dial__day tracker-dial__day--${arc.key}`} d={arcPath(arc, DAY_RING.radius)} strokeWidth={DAY_RING.stroke} fill="none" data-part={arc.key}>
            <title>{`${DAY_LABELS[arc.key]} ${formatDuration(seconds[arc.key] ?? 0, { withSeconds: true })}`}</title>
          </path>
        ))}
        {[
          [cycle.focus, cycle.focusFill, 'Focus', focusMinutes],
          [cycle.rest, cycle.restFill, 'Break', breakMinutes],
        ].map(([arc, fill, label, minutes]) => {
          const a = arc as typeof cycle.focus;
          const f = fill as typeof cycle.focus;
          return (
            <g key={a.key} className={`tracker-dial__cycle tracker-dial__cycle--${a.key}`} data-part={a.key}>
              <title>{`${label as string} ${minutes as number}m`}</title>
              <path className="tracker-dial__cycle-track" d={arcPath(a, CYCLE_RADIUS)} strokeWidth={CYCLE_STROKE} fill="none" strokeLinecap="round" />
              {f.end > f.start && <path className="tracker-dial__cycle-fill" d={arcPath(f, CYCLE_RADIUS)} strokeWidth={CYCLE_STROKE} fill="none" strokeLinecap="round" />}
            </g>
          );
        })}
      </svg>
      <div className="tracker-dial__core">{children}</div>
    </div>
  );
}
