import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { breakAt, followBreak, useBreakClock } from './railBreak';

describe('the rail break clock', () => {
  afterEach(() => vi.useRealTimers());

  it('counts on from figures that stop moving, and takes new figures when they come', () => {
    const a = followBreak(null, 0, 60, 1_000);
    expect(followBreak(a, 0, 60, 5_000)).toBe(a);
    expect(breakAt(a, 1_000 + 45_500)).toEqual({ elapsed: 45, left: 15 });
    // Never below zero left, however long the figures stay the same.
    expect(breakAt(a, 1_000 + 3 * 60_000)).toEqual({ elapsed: 180, left: 0 });
    const b = followBreak(a, 50, 10, 60_000);
    expect(b).not.toBe(a);
    expect(breakAt(b, 60_000)).toEqual({ elapsed: 50, left: 10 });
    // A clock that went back starts afresh rather than counting backwards.
    expect(breakAt(followBreak(b, 50, 10, 30_000), 30_000)).toEqual({ elapsed: 50, left: 10 });
  });

  it('moves every second during a break whose snapshot stays at "0m 00s · 1m left"', () => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date('2026-05-04T10:00:00Z'));
    const { result, rerender } = renderHook(({ onBreak, elapsed, left }) => useBreakClock(onBreak, elapsed, left), {
      initialProps: { onBreak: true, elapsed: 0, left: 60 },
    });
    expect(result.current).toEqual({ elapsed: 0, left: 60 });
    act(() => {
      vi.advanceTimersByTime(3 * 60_000 + 200);
    });
    expect(result.current).toEqual({ elapsed: 180, left: 0 });
    // Fresh figures from the tracker win at once.
    rerender({ onBreak: true, elapsed: 20, left: 40 });
    expect(result.current).toEqual({ elapsed: 20, left: 40 });
    // Off the break the figures pass through unchanged.
    rerender({ onBreak: false, elapsed: 0, left: 900 });
    act(() => {
      vi.advanceTimersByTime(5_000);
    });
    expect(result.current).toEqual({ elapsed: 0, left: 900 });
  });
});
