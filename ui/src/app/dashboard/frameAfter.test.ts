import { describe, expect, it } from 'vitest';
import { act, renderHook } from '@testing-library/react';
import { afterPaint, useFrameAfter } from './frameAfter';

const posted = () => new Promise<void>((resolve) => afterPaint(resolve));

describe('useFrameAfter', () => {
  it('shows the first value at once, a change only after the page has drawn, and the last of changes that come together', async () => {
    const { result, rerender } = renderHook(({ v }) => useFrameAfter(v), { initialProps: { v: '0:00:01' } });
    expect(result.current).toBe('0:00:01');
    rerender({ v: '0:00:02' });
    expect(result.current).toBe('0:00:01');
    await act(posted);
    expect(result.current).toBe('0:00:02');
    rerender({ v: '0:00:03' });
    rerender({ v: '0:00:04' });
    await act(posted);
    await act(posted);
    expect(result.current).toBe('0:00:04');
  });

  it('runs nothing once cancelled', async () => {
    let ran = false;
    afterPaint(() => {
      ran = true;
    })();
    await posted();
    expect(ran).toBe(false);
  });
});
