import { describe, expect, it } from 'vitest';
import { afterNextFrame } from './frameAfter';

const frames = () => new Promise<void>((resolve) => afterNextFrame(resolve));

describe('afterNextFrame', () => {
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
