import { afterEach, describe, expect, it } from 'vitest';
import { columnSlide, SETTLE_MS, slidAt, type SidewaysPainter } from './columnSlide';

afterEach(() => document.body.replaceChildren());

describe('slidAt', () => {
  it.each([
    // [what, from, to, ms, elapsed, where]
    ['at the start', 24, 0, SETTLE_MS, 0, 24],
    ['halfway: most of the way (an ease-out), a whole pixel', 24, 0, SETTLE_MS, SETTLE_MS / 2, 3],
    ['at its end', 24, 0, SETTLE_MS, SETTLE_MS, 0],
    ['past its end', -24, 0, SETTLE_MS, SETTLE_MS * 3, 0],
    ['no length: there at once', 0, 17, 0, 0, 17],
  ])('%s', (_, from, to, ms, elapsed, where) => {
    expect(slidAt(from, to, ms, elapsed)).toBe(where);
  });
});

describe('columnSlide', () => {
  /** A column, a painter whose fresh copies come when `copy()` is called, and a clock. */
  function fixture(whole = true) {
    const column = document.createElement('div');
    document.body.append(column);
    const waiting: (() => void)[] = [];
    let asks = 0;
    const painter: SidewaysPainter = {
      paintsWhole: () => whole,
      sideways: (w) => {
        asks++;
        if (!whole) return w();
        waiting.push(w);
      },
    };
    let now = 0;
    let present: SidewaysPainter | null = painter;
    const slide = columnSlide(() => column, () => present, () => now);
    const copy = () => waiting.splice(0).forEach((w) => w());
    return {
      column, slide, copy,
      asks: () => asks,
      waiting: () => waiting.length,
      at: (t: number) => void (now = t),
      gone: () => void (present = null),
    };
  }

  it('follows the pointer in fresh copies only: many moves before a copy, one ask and the last place', () => {
    const f = fixture();
    f.slide.to(10);
    f.slide.to(20);
    f.slide.to(24);
    expect([f.column.style.transform, f.asks()]).toEqual(['', 1]);
    f.copy();
    expect([f.column.style.transform, f.column.style.transition]).toEqual(['translateX(24px)', 'none']);
    // Nothing more to draw: no copy asked.
    expect(f.waiting()).toBe(0);
    f.slide.to(24);
    expect(f.asks()).toBe(1);
  });

  it('slides back over its length, a copy asked after each step until it rests', () => {
    const f = fixture();
    f.slide.to(-24);
    f.copy();
    f.slide.to(0, SETTLE_MS);
    const places: string[] = [];
    for (let t = 0; f.waiting() > 0; t += 40) {
      f.at(t);
      f.copy();
      places.push(f.column.style.transform);
    }
    expect(places.at(-1)).toBe('');
    const xs = places.map((p) => (p ? Number(/-?\d+/.exec(p)![0]) : 0));
    // From where it stood toward 0, never back, in whole pixels, ending once its time is up.
    expect(xs[0]).toBe(-24);
    expect(xs.every((x, i) => i === 0 || x >= xs[i - 1])).toBe(true);
    expect(xs.length).toBeGreaterThan(3);
    expect(xs.length).toBeLessThanOrEqual(Math.ceil(SETTLE_MS / 40) + 1);
  });

  it('a swipe taken up again during the slide goes on from where the column stands', () => {
    const f = fixture();
    f.slide.to(24);
    f.copy();
    f.slide.to(0, SETTLE_MS);
    f.at(SETTLE_MS / 2);
    f.copy();
    const halfway = f.column.style.transform;
    f.slide.to(12);
    f.copy();
    expect([halfway, f.column.style.transform]).toEqual(['translateX(3px)', 'translateX(12px)']);
  });

  it('turned to the side just applied, stands as far aside from it at once, then comes on into its place', () => {
    const f = fixture();
    f.slide.to(24);
    f.copy();
    f.slide.turn();
    expect([f.column.style.transform, f.waiting()]).toEqual(['translateX(-24px)', 0]);
    f.slide.to(0, SETTLE_MS);
    f.at(SETTLE_MS / 2);
    f.copy();
    expect(f.column.style.transform).toBe('translateX(-3px)');
    // Not aside: nothing to turn.
    const g = fixture();
    g.slide.turn();
    expect([g.column.style.transform, g.asks()]).toEqual(['', 0]);
  });

  it('where the page is not drawn in fresh copies, writes at once and leaves the sliding to the column\'s transition', () => {
    const f = fixture(false);
    f.slide.to(24);
    expect([f.column.style.transform, f.column.style.transition]).toEqual(['translateX(24px)', '']);
    f.slide.to(0, SETTLE_MS);
    expect(f.column.style.transform).toBe('');
  });

  it('with the page going away mid-slide, goes straight to where the slide ends', () => {
    const f = fixture();
    f.slide.to(24);
    f.copy();
    f.slide.to(0, SETTLE_MS);
    f.at(10);
    f.gone();
    f.copy();
    expect(f.column.style.transform).toBe('');
  });
});
