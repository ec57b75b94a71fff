import { describe, expect, it } from 'vitest';
import { act, renderHook } from '@testing-library/react';
import { afterNextFrame, useFrameAfter } from './frameAfter';

const frames = () => new Promise<void>((resolve) => afterNextFrame(resolve));

describe('useFrameAfter', () => {
  it('shows the first value at once, a change only a frame later, and the last of changes that come together', async () => {
    const { result, rerender } = renderHook(({ v }) => useFrameAfter(v), { initialProps: { v: 6340 } });
    expect(result.current).toBe(6340);
    rerender({ v: 6341 });
    expect(result.current).toBe(6340);
    await act(frames);
    await act(frames);
    expect(result.current).toBe(6341);
    rerender({ v: 6342 });
    rerender({ v: 6343 });
    await act(frames);
    await act(frames);
    expect(result.current).toBe(6343);
  });

  it('runs nothing once cancelled', async () => {
    let ran = false;
    afterNextFrame(() => {
      ran = true;
    })();
    await frames();
    await frames();
    expect(ran).toBe(false);
  });
});
