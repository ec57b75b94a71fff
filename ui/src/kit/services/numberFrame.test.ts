import { describe, expect, it } from 'vitest';
import { createNumberAnimator, easeOut, tweenNumber } from './numberFrame';

function host(reducedMotion = false) {
  const frames: ((t: number) => void)[] = [];
  const shown: number[] = [];
  let clock = 0;
  return {
    shown,
    at: (t: number) => (clock = t),
    runFrame(t: number) {
      clock = t;
      frames.shift()?.(t);
    },
    pending: () => frames.length,
    host: {
      onFrame: (v: number) => shown.push(v),
      requestFrame: (cb: (t: number) => void) => (frames.push(cb), frames.length),
      cancelFrame: () => void frames.splice(0),
      now: () => clock,
      reducedMotion,
    },
  };
}

describe('tween and easing', () => {
  it.each([
    [0, 0],
    [-1, 0],
    [1, 1],
    [2, 1],
  ])('easeOut(%d) = %d', (x, y) => expect(easeOut(x)).toBe(y));
  it('half-way through the glide covers well over half the distance', () => {
    const half = tweenNumber(0, 100, 200);
    expect(half.done).toBe(false);
    expect(half.value).toBeGreaterThan(70);
  });
  it.each([
    [Number.NaN, 5, 100, 400],
    [3, 5, 400, 400],
    [5, 5, 10, 400],
    [3, 5, 10, 0],
  ])('from %d to %d at %d ms of %d ms is done', (from, to, elapsed, duration) =>
    expect(tweenNumber(from, to, elapsed, duration)).toEqual({ value: to, done: true }));
  it('is monotone on the way', () => {
    const values = [0, 50, 100, 200, 300, 399].map((t) => tweenNumber(0, 1, t).value);
    expect([...values].sort((a, b) => a - b)).toEqual(values);
  });
});

describe('createNumberAnimator', () => {
  it('a new target during a glide starts from the value shown then', () => {
    const h = host();
    const a = createNumberAnimator(0, h.host);
    h.at(0);
    a.setTarget(100);
    h.runFrame(200);
    const mid = a.shown();
    expect(mid).toBeGreaterThan(50);
    a.setTarget(0);
    h.runFrame(200);
    expect(a.shown()).toBe(mid);
    h.runFrame(600);
    expect(a.shown()).toBe(0);
    expect(h.pending()).toBe(0);
  });
  it('with reduced motion every target is shown at once', () => {
    const h = host(true);
    const a = createNumberAnimator(1, h.host);
    a.setTarget(9);
    expect(h.shown).toEqual([9]);
    expect(h.pending()).toBe(0);
  });
  it('a non-finite start jumps straight to the target', () => {
    const h = host();
    const a = createNumberAnimator(Number.NaN, h.host);
    a.setTarget(4);
    h.runFrame(1);
    expect(h.shown).toEqual([4]);
  });
});
