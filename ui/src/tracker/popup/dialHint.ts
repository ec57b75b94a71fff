// Where the dial's hint goes: beside the pointer, above it first, then below,
// right and left, kept inside the dial and off the core (the candle and its
// label); when every side covers the core, in the bottom left corner.
//
//   ┌──────── 248 ────────┐
//   │      [hint]         │     the core zone: the centre ± 55.5 across,
//   │        ·            │     37 to 200 down
//   │     ┌──core──┐      │
//   │     └────────┘      │
//   └─────────────────────┘
import { DIAL_CENTRE, DIAL_SIZE } from './dialGeometry';

export const CORE_ZONE = { left: DIAL_CENTRE - 55.5, right: DIAL_CENTRE + 55.5, top: 37, bottom: 200 };
/** Room between the pointer and the hint. */
export const HINT_GAP = 10;

export type HintSide = 'above' | 'below' | 'right' | 'left' | 'corner';

export interface HintPlace {
  side: HintSide;
  x: number;
  y: number;
}

const clamp = (v: number, lo: number, hi: number) => Math.min(Math.max(v, lo), Math.max(lo, hi));

const coversCore = (x: number, y: number, w: number, h: number) =>
  x < CORE_ZONE.right && x + w > CORE_ZONE.left && y < CORE_ZONE.bottom && y + h > CORE_ZONE.top;

/** The hint's top left corner, in dial units, for a pointer at (px, py) and a hint of w × h. */
export function placeHint(px: number, py: number, w: number, h: number): HintPlace {
  const sides: [HintSide, number, number][] = [
    ['above', px - w / 2, py - HINT_GAP - h],
    ['below', px - w / 2, py + HINT_GAP],
    ['right', px + HINT_GAP, py - h / 2],
    ['left', px - HINT_GAP - w, py - h / 2],
  ];
  for (const [side, x0, y0] of sides) {
    const x = clamp(x0, 0, DIAL_SIZE - w);
    const y = clamp(y0, 0, DIAL_SIZE - h);
    if (!coversCore(x, y, w, h)) return { side, x, y };
  }
  return { side: 'corner', x: 0, y: Math.max(0, DIAL_SIZE - h) };
}
