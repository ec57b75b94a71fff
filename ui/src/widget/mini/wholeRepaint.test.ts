import { describe, expect, it } from 'vitest';
import { repaintWholeOnChange } from './wholeRepaint';

const flush = () => new Promise((r) => setTimeout(r, 0));

describe('repaintWholeOnChange', () => {
  it('asks once per batch of changes, flattens the surfaces, and stops where the shell composites', async () => {
    const root = document.createElement('div');
    document.body.append(root);
    const answers = [true, false];
    let asked = 0;
    const stop = repaintWholeOnChange(root, async () => answers[asked++]);
    root.append(document.createElement('p'));
    root.className = 'a';
    root.firstChild!.textContent = 'card';
    await flush();
    expect(asked).toBe(1);
    expect(document.documentElement.classList.contains('mini-flat')).toBe(true);
    root.className = 'b';
    await flush();
    expect(asked).toBe(2);
    expect(document.documentElement.classList.contains('mini-flat')).toBe(false);
    root.className = 'c';
    await flush();
    expect(asked).toBe(2);
    stop();
  });
});
