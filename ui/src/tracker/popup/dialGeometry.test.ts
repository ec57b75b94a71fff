import { describe, expect, it } from 'vitest';
import { arcPath, cycleArcs, dayRingArcs } from './dialGeometry';

const round = (arcs: { key: string; start: number; end: number }[]) => arcs.map((a) => [a.key, +a.start.toFixed(3), +a.end.toFixed(3)]);

describe('the day ring', () => {
  it.each([
    ['nothing yet', { productive: 0, idle: 0, breakTime: 0 }, 8 * 3600, []],
    ['a day of only idle time: one segment, no gaps', { productive: 0, idle: 3600, breakTime: 0 }, 8 * 3600, [['idle', 0, 45]]],
    ['4 h of an 8 h goal, productive and idle: gaps only where they meet', { productive: 3 * 3600, idle: 3600, breakTime: 0 }, 8 * 3600, [['productive', 0, 134.25], ['idle', 135.75, 180]]],
    ['a day past its goal is a closed ring: gaps at every end', { productive: 6 * 3600, idle: 0, breakTime: 3 * 3600 }, 8 * 3600, [['productive', 0.75, 239.25], ['break', 240.75, 359.25]]],
    ['a part under 0.6° is not drawn', { productive: 4 * 3600, idle: 40, breakTime: 0 }, 8 * 3600, [['productive', 0, 180]]],
    ['a short part gives up a quarter of its length at most', { productive: 4 * 3600, idle: 160, breakTime: 0 }, 8 * 3600, [['productive', 0, 179.25], ['idle', 180.5, 182]]],
    ['no goal: over the day itself', { productive: 100, idle: 100, breakTime: 0 }, 0, [['productive', 0.75, 179.25], ['idle', 180.75, 359.25]]],
  ])('%s', (_name, parts, goal, expected) => expect(round(dayRingArcs(parts, goal))).toEqual(expected));
});

describe('the cycle arcs', () => {
  it('splits -140°..+140° by focus and break minutes, insets each end, and fills by progress', () => {
    const c = cycleArcs(25, 5, 0.5, 0);
    // The split: -140 + 280 × 25/30 = 93.333°.
    expect(round([c.focus, c.rest])).toEqual([['focus', -137.6, 90.933], ['rest', 95.733, 137.6]]);
    expect(+c.focusFill.end.toFixed(3)).toBe(+((-137.6 + 90.933) / 2).toFixed(3));
    expect(c.restFill.end).toBe(c.restFill.start);
  });

  it('insets a short arc by a fifth of its length', () => {
    const c = cycleArcs(120, 1, 0, 1);
    const restLength = 280 / 121;
    expect(c.rest.end - c.rest.start).toBeCloseTo(restLength * 0.6, 5);
    expect(c.restFill.end).toBeCloseTo(c.rest.end, 9);
  });
});

describe('arc paths', () => {
  it('draws clockwise from the top, with the large-arc flag past 180°', () => {
    expect(arcPath({ start: 0, end: 90 }, 95)).toBe('M 124.000 29.000 A 95 95 0 0 1 219.000 124.000');
    expect(arcPath({ start: 0, end: 270 }, 95)).toContain(' 0 1 1 ');
    expect(arcPath({ start: 10, end: 10 }, 95)).toBe('');
  });
});
