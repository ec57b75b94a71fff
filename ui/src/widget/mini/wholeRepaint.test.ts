import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { repaintWholeOnChange, SETTLED_MS } from './wholeRepaint';

beforeEach(() => void vi.useFakeTimers());
afterEach(() => void vi.useRealTimers());
const flush = () => vi.advanceTimersByTimeAsync(0);

describe('repaintWholeOnChange', () => {
  it('asks once per batch of changes and once more when the page is still, flattens the surfaces, and stops where the shell composites', async () => {
    const root = document.createElement('div');
    document.body.append(root);
    const answers = [true, true, false];
    let asked = 0;
    const stop = repaintWholeOnChange(root, async () => answers[asked++]);
    root.append(document.createElement('p'));
    root.className = 'a';
    root.firstChild!.textContent = 'card';
    await flush();
    expect(asked).toBe(1);
    expect(document.documentElement.classList.contains('mini-flat')).toBe(true);
    await vi.advanceTimersByTimeAsync(SETTLED_MS);
    expect(asked).toBe(2);
    root.className = 'b';
    await flush();
    expect(asked).toBe(3);
    expect(document.documentElement.classList.contains('mini-flat')).toBe(false);
    await vi.advanceTimersByTimeAsync(SETTLED_MS);
    root.className = 'c';
    await vi.advanceTimersByTimeAsync(SETTLED_MS);
    expect(asked).toBe(3);
    stop();
  });
});
