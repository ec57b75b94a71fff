import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useCountUp } from './useCountUp';

describe('useCountUp on a ticking figure', () => {
  afterEach(() => void vi.useRealTimers());

  it('a whole number one step away shows at once and asks for no frames; two steps still glide', () => {
    vi.useFakeTimers();
    const { result, rerender } = renderHook(({ v }) => useCountUp(v), { initialProps: { v: 90 } });
    act(() => void vi.advanceTimersByTime(500));
    expect(result.current).toBe(90);
    for (const v of [91, 92, 91]) {
      rerender({ v });
      expect(result.current).toBe(v);
      expect(vi.getTimerCount()).toBe(0);
    }
    rerender({ v: 93 });
    expect(result.current).toBe(91);
    expect(vi.getTimerCount()).toBeGreaterThan(0);
    act(() => void vi.advanceTimersByTime(500));
    expect(result.current).toBe(93);
  });
});
