// The tracker dial's rings, as arcs in degrees clockwise from the top of a
// 248-unit square.
//
//   day ring (r 95):    [productive][idle][break]      over max(goal, day total)
//   cycle arcs (r 116):   -140° [focus ....][rest ..] +140°

export const DIAL_SIZE = 248;
export const DIAL_CENTRE = DIAL_SIZE / 2;
export const DAY_RING = { radius: 95, stroke: 19 };
export const CYCLE_RADIUS = 116;
const CYCLE_FROM = -140;
const CYCLE_SPAN = 280;
/** A part of the day shorter than this is not drawn. */
const MIN_PART_DEG = 0.6;
const DAY_GAP_DEG = 0.75;
const CYCLE_INSET_DEG = 2.4;

export interface Arc {
  key: string;
  start: number;
  end: number;
}

export interface DayParts {
  productive: number;
  idle: number;
  breakTime: number;
}

/** The day ring: each part's share of the larger of the goal and the day, with small gaps where parts meet. */
export function dayRingArcs(parts: DayParts, goalSeconds: number): Arc[] {
  const values: [string, number][] = [
    ['productive', Math.max(0, parts.productive)],
    ['idle', Math.max(0, parts.idle)],
    ['break', Math.max(0, parts.breakTime)],
  ];
  const total = values.reduce((sum, [, v]) => sum + v, 0);
  const over = Math.max(goalSeconds > 0 ? goalSeconds : 0, total);
  if (!(over > 0)) return [];
  let at = 0;
  const drawn: Arc[] = [];
  for (const [key, v] of values) {
    const deg = (v / over) * 360;
    if (deg >= MIN_PART_DEG) drawn.push({ key, start: at, end: at + deg });
    at += deg;
  }
  if (drawn.length < 2) return drawn;
  const closed = goalSeconds <= 0 || total >= goalSeconds;
  return drawn.map((arc, i) => {
    const gap = Math.min(DAY_GAP_DEG, (arc.end - arc.start) / 4);
    const sharesStart = i > 0 || closed;
    const sharesEnd = i < drawn.length - 1 || closed;
    return { key: arc.key, start: arc.start + (sharesStart ? gap : 0), end: arc.end - (sharesEnd ? gap : 0) };
  });
}

export interface CycleArcs {
  focus: Arc;
  rest: Arc;
  focusFill: Arc;
  restFill: Arc;
}

function inset(key: string, start: number, end: number): Arc {
  const by = Math.min(CYCLE_INSET_DEG, (end - start) * 0.2);
  return { key, start: start + by, end: end - by };
}

const filled = (arc: Arc, progress: number): Arc => {
  const p = Number.isFinite(progress) ? Math.min(1, Math.max(0, progress)) : 0;
  return { key: `${arc.key}-fill`, start: arc.start, end: arc.start + (arc.end - arc.start) * p };
};

/** The focus and rest arcs of the cycle, each with the part its progress fills. */
export function cycleArcs(focusMinutes: number, breakMinutes: number, focusProgress: number, breakProgress: number): CycleArcs {
  const f = Math.max(0, focusMinutes);
  const b = Math.max(0, breakMinutes);
  const split = CYCLE_FROM + (f + b > 0 ? (CYCLE_SPAN * f) / (f + b) : CYCLE_SPAN);
  const focus = inset('focus', CYCLE_FROM, split);
  const rest = inset('rest', split, CYCLE_FROM + CYCLE_SPAN);
  return { focus, rest, focusFill: filled(focus, focusProgress), restFill: filled(rest, breakProgress) };
}

/** An SVG path of the arc on a circle of radius `r` about the dial's centre. */
export function arcPath(arc: Pick<Arc, 'start' | 'end'>, r: number): string {
  const sweep = Math.min(359.99, Math.max(0, arc.end - arc.start));
  if (sweep <= 0) return '';
  const point = (deg: number) => {
    const rad = ((deg - 90) * Math.PI) / 180;
    return `${(DIAL_CENTRE + r * Math.cos(rad)).toFixed(3)} ${(DIAL_CENTRE + r * Math.sin(rad)).toFixed(3)}`;
  };
  return `M ${point(arc.start)} A ${r} ${r} 0 ${sweep > 180 ? 1 : 0} 1 ${point(arc.start + sweep)}`;
}
