import { act, cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useCountBox } from './countBox';

function Box({ counting, value }: { counting: boolean; value: number }) {
  const box = useCountBox<HTMLDivElement>(counting);
  return (
    <div data-testid="box" ref={box} style={{ color: 'red' }}>
      {value}
    </div>
  );
}

// The box is held in the frame after the one that starts the count.
const nextFrame = () => act(() => new Promise<void>((resolve) => requestAnimationFrame(() => resolve())));

describe('useCountBox', () => {
  afterEach(cleanup);

  it('holds the size the box has at the start of a count, then gives the box back to its layout', async () => {
    const rect = vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockReturnValue({ width: 365.5, height: 97.25 } as DOMRect);
    const { getByTestId, rerender } = render(<Box counting={false} value={0} />);
    const box = getByTestId('box');
    expect(box.style.width).toBe('');
    rerender(<Box counting value={0} />);
    await nextFrame();
    expect([box.style.width, box.style.height, box.style.contain, box.style.boxSizing]).toEqual(['365.5px', '97.25px', 'strict', 'border-box']);
    // The numbers change inside it; the size stays what it was.
    rect.mockReturnValue({ width: 10, height: 10 } as DOMRect);
    rerender(<Box counting value={400} />);
    expect(box.style.width).toBe('365.5px');
    rerender(<Box counting={false} value={1435} />);
    expect([box.style.width, box.style.height, box.style.contain, box.style.boxSizing]).toEqual(['', '', '', '']);
    // Its own style is left alone.
    expect(box.style.color).toBe('red');
    rect.mockRestore();
  });

  it('holds nothing for a box that is not laid out (a hidden page)', async () => {
    const rect = vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockReturnValue({ width: 0, height: 0 } as DOMRect);
    const { getByTestId } = render(<Box counting value={3} />);
    await nextFrame();
    expect(getByTestId('box').style.contain).toBe('');
    rect.mockRestore();
  });

  it('holds nothing for a count that ended before its next frame', async () => {
    const rect = vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockReturnValue({ width: 40, height: 20 } as DOMRect);
    const { getByTestId, rerender } = render(<Box counting value={1} />);
    rerender(<Box counting={false} value={2} />);
    await nextFrame();
    expect(getByTestId('box').style.contain).toBe('');
    rect.mockRestore();
  });
});
