import { describe, expect, it } from 'vitest';
import { CORE_ZONE, HINT_GAP, placeHint, type HintSide } from './dialHint';

const covers = (p: { x: number; y: number }, w: number, h: number) =>
  p.x < CORE_ZONE.right && p.x + w > CORE_ZONE.left && p.y < CORE_ZONE.bottom && p.y + h > CORE_ZONE.top;

describe('the dial hint’s place', () => {
  // Pointers on the day ring (radius 95 about 124, 124) and on the cycle arcs, hints of one row (60 × 24) and of
  // the core's three rows (90 × 60).
  it.each<[string, number, number, number, number, HintSide]>([
    ['top of the day ring: above, pushed down inside the dial', 124, 29, 60, 24, 'above'],
    ['bottom of the day ring: above covers the core, so below, kept inside', 124, 219, 60, 24, 'below'],
    ['left of the day ring: above, kept inside the dial, is clear of the core', 29, 124, 60, 24, 'above'],
    ['upper left of the day ring: above, below and right reach the core, so left', 42, 76, 60, 24, 'left'],
    ['right of the day ring: above, kept inside the dial, is clear of the core', 219, 124, 60, 24, 'above'],
    ['the rest arc low on the right: above covers the core, so below', 200, 200, 60, 24, 'below'],
    ['the core: every side covers it, so the bottom left corner', 124, 124, 90, 60, 'corner'],
    ['a wide hint on the left of the ring: the corner', 29, 124, 90, 24, 'corner'],
  ])('%s', (_what, px, py, w, h, side) => {
    const p = placeHint(px, py, w, h);
    expect(p.side).toBe(side);
    expect(p.x).toBeGreaterThanOrEqual(0);
    expect(p.y).toBeGreaterThanOrEqual(0);
    expect(p.x + w).toBeLessThanOrEqual(248);
    expect(p.y + h).toBeLessThanOrEqual(248);
    if (side !== 'corner') expect(covers(p, w, h)).toBe(false);
  });

  it('sits the gap away from the pointer where there is room', () => {
    expect(placeHint(219, 60, 60, 24)).toEqual({ side: 'above', x: 188, y: 60 - HINT_GAP - 24 });
    expect(placeHint(124, 219, 60, 24)).toEqual({ side: 'below', x: 94, y: 224 });
  });

  it('puts the corner hint at the bottom left', () => {
    expect(placeHint(124, 124, 90, 60)).toEqual({ side: 'corner', x: 0, y: 188 });
  });
});
