import { describe, expect, it } from 'vitest';
import { advanceRotation, pauseRotation, resumeRotation, startRotation, untilNext } from './showcase';

describe('the showcase rotation', () => {
  it('shows each scene for its own time, and starts over after the last', () => {
    const r = startRotation(0);
    expect(advanceRotation(r, 4_399).index).toBe(0);
    expect(advanceRotation(r, 4_400).index).toBe(1);
    expect(advanceRotation(r, 4_400 + 4_800).index).toBe(2);
    expect(advanceRotation(r, 4_400 + 4_800 + 5_600).index).toBe(3);
    expect(advanceRotation(r, 4_400 + 4_800 + 5_600 + 4_600).index).toBe(0);
  });

  it('keeps the rest of the scene while paused', () => {
    let r = startRotation(0);
    r = pauseRotation(r, 1_000);
    expect(untilNext(r, 50_000)).toBeNull();
    expect(advanceRotation(r, 50_000).index).toBe(0);
    r = resumeRotation(r, 50_000);
    expect(untilNext(r, 50_000)).toBe(3_400);
    expect(advanceRotation(r, 53_399).index).toBe(0);
    expect(advanceRotation(r, 53_400).index).toBe(1);
  });

  it('ignores a second pause and a resume while running', () => {
    const r = pauseRotation(startRotation(0), 1_000);
    expect(pauseRotation(r, 2_000)).toEqual(r);
    const running = startRotation(0);
    expect(resumeRotation(running, 500)).toEqual(running);
  });
});
