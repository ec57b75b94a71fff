import { describe, expect, it } from 'vitest';
import { stageLabel, stepStage } from './candleStage';

describe('candle stage override', () => {
  it.each<[number | undefined, 1 | -1, number]>([
    [undefined, -1, 1],
    [undefined, 1, 2],
    [12, 1, 12],
    [1, -1, 1],
    [5, 1, 6],
  ])('from %s by %s: %s', (from, delta, to) => expect(stepStage(from, delta)).toBe(to));
  it('reads Auto or n/12', () => {
    expect(stageLabel(undefined)).toBe('Stage: Auto');
    expect(stageLabel(7)).toBe('Stage: 7/12');
  });
});
