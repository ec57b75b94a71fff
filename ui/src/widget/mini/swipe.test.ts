import { describe, expect, it } from 'vitest';
import { beginSwipe, moveSwipe, releaseSwipe, swipeOffset, wheelStep, initialWheel, type Swipe } from './swipe';

function swipe(points: [number, number, number][]): Swipe {
  const [first, ...rest] = points;
  let s = beginSwipe({ x: first[0], y: first[1], t: first[2] });
  for (const [x, y, t] of rest) s = moveSwipe(s, { x, y, t });
  return s;
}

describe('side swipe', () => {
  it('30 px at slow speed settles back', () => {
    const s = swipe([[0, 0, 0], [10, 0, 100], [20, 0, 200], [30, 0, 300]]);
    expect(releaseSwipe(s, 'left', { x: 30, y: 0, t: 400 })).toBe(false);
  });
  it('30 px released at 0.6 px/ms commits', () => {
    const s = swipe([[0, 0, 0], [10, 0, 10], [30, 0, 50]]);
    expect(releaseSwipe(s, 'left', { x: 30, y: 0, t: 50 })).toBe(true);
  });
  it('48 px toward the other side commits; away from it never does', () => {
    expect(releaseSwipe(swipe([[0, 0, 0], [50, 0, 1_000]]), 'left', { x: 50, y: 0, t: 1_000 })).toBe(true);
    expect(releaseSwipe(swipe([[0, 0, 0], [-60, 0, 50]]), 'left', { x: -60, y: 0, t: 50 })).toBe(false);
    expect(releaseSwipe(swipe([[0, 0, 0], [-60, 0, 50]]), 'right', { x: -60, y: 0, t: 50 })).toBe(true);
  });
  it('a vertical move cancels it', () => {
    expect(swipe([[0, 0, 0], [3, 12, 20]]).mode).toBe('cancelled');
    expect(swipe([[0, 0, 0], [12, 4, 20]]).mode).toBe('swipe');
  });
  it('the column follows toward the other side only, at most 24 px', () => {
    const s = swipe([[0, 0, 0], [40, 0, 20]]);
    expect([swipeOffset(s, 'left', 40), swipeOffset(s, 'left', 10), swipeOffset(s, 'right', -40)]).toEqual([24, 10, -24]);
  });
  it('a horizontal wheel commits at 80 and then rests for 900 ms', () => {
    let w = initialWheel();
    const steps = [[40, 0, 1_000], [45, 5, 1_100], [100, 0, 1_500], [100, 0, 2_100]] as const;
    const got = steps.map(([dx, dy, t]) => {
      const r = wheelStep(w, dx, dy, t);
      w = r.state;
      return r.commit;
    });
    expect(got).toEqual([null, 'right', null, 'right']);
  });
});
