import { describe, expect, it } from 'vitest';
import { FLAME_STEP_MS, flamePose, flamePoseParts, POSE_CYCLE } from './flameSteps';

describe('flame steps', () => {
  it('steps at most 8 times a second', () => {
    expect(1000 / FLAME_STEP_MS).toBeLessThanOrEqual(8);
  });
  it('sways from one side to the other and back in 16 steps', () => {
    expect(flamePose(0).flame).toBe('rotate(-3.00deg) scaleY(0.970)');
    expect(flamePose(4).flame).toBe('rotate(0.00deg) scaleY(1.000)');
    expect(flamePose(8).flame).toBe('rotate(3.00deg) scaleY(1.030)');
    expect(flamePose(12).flame).toBe(flamePose(4).flame);
    expect(flamePose(16).flame).toBe(flamePose(0).flame);
    expect(flamePose(-1).flame).toBe(flamePose(15).flame);
  });
  it('moves the wick a step in every two of the flame', () => {
    expect(flamePose(0).wick).toBe('rotate(-1.00deg)');
    expect(flamePose(1).wick).toBe(flamePose(0).wick);
    expect(flamePose(16).wick).toBe('rotate(1.00deg)');
    expect(flamePose(32).wick).toBe(flamePose(0).wick);
  });
  it('comes round whole after its cycle, flame and wick together, as the numbers of the written pose', () => {
    for (let step = 0; step < POSE_CYCLE; step++) {
      expect(flamePose(step + POSE_CYCLE)).toEqual(flamePose(step));
      const p = flamePoseParts(step);
      expect(flamePose(step).flame).toBe(`rotate(${p.flame.turn.toFixed(2)}deg) scaleY(${p.flame.stretch.toFixed(3)})`);
    }
    // Not before: a shorter cycle would repeat the wick's sway half-way.
    expect(flamePose(POSE_CYCLE / 2).wick).not.toBe(flamePose(0).wick);
  });
});
