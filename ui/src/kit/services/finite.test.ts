import { describe, expect, it } from 'vitest';
import { finiteOr, nonNegative } from './finite';

describe('a number a row may hold', () => {
  it.each<[string, unknown, number | null, number]>([
    ['a whole number', 42, 42, 42],
    ['a negative fraction', -3.5, -3.5, 0],
    ['zero', 0, 0, 0],
    ['NaN', Number.NaN, null, 0],
    ['Infinity', Number.POSITIVE_INFINITY, null, 0],
    ['a number in text', '42', null, 0],
    ['null', null, null, 0],
    ['nothing', undefined, null, 0],
  ])('%s: read as %o, counted as %o', (_, value, read, counted) => {
    expect(finiteOr(value, null)).toBe(read);
    expect(nonNegative(value)).toBe(counted);
  });

  it("puts the reader's own value in place of what is not a finite number", () => {
    expect(finiteOr('12', 7)).toBe(7);
    expect(finiteOr(12, 7)).toBe(12);
  });
});
