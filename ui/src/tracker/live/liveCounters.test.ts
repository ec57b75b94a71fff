import { describe, expect, it } from 'vitest';
import { showsTotals } from './liveCounters';

describe('whether the live counters already show an engine report', () => {
  const shown = { productive: 100, idle: 20, breakTime: 0 };
  it.each([
    [{ productive: 100, idle: 20, breakTime: 0 }, true],
    [{ productive: 101, idle: 20, breakTime: 0 }, true],
    [{ productive: 99, idle: 21, breakTime: 1 }, true],
    [{ productive: 102, idle: 20, breakTime: 0 }, false],
    [{ productive: 100, idle: 18, breakTime: 0 }, false],
    [{ productive: 100, idle: 20, breakTime: 5 }, false],
  ])('report %o within 1 s: %s', (reported, expected) => expect(showsTotals(shown, reported, 1)).toBe(expected));
});
