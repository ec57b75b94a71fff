import { describe, expect, it } from 'vitest';
import { addManualMinutes, minutesToSeconds, NO_MANUAL_SECONDS, timerValue } from './manualTime';

describe('manual minutes', () => {
  it.each([
    ['5', 300],
    ['0.5', 30],
    [' 2 ', 120],
    ['', 0],
    ['abc', 0],
    ['-3', 0],
    ['0', 0],
  ])('%j minutes add %i seconds', (text, seconds) => expect(minutesToSeconds(text)).toBe(seconds));

  it('adds each kind to what was there, leaving the start untouched', () => {
    const once = addManualMinutes(NO_MANUAL_SECONDS, { productive: '10', idle: '1', break: '' });
    expect(once).toEqual({ productive: 600, idle: 60, break: 0 });
    expect(addManualMinutes(once, { productive: '1', idle: 'x', break: '2' })).toEqual({ productive: 660, idle: 60, break: 120 });
    expect(NO_MANUAL_SECONDS).toEqual({ productive: 0, idle: 0, break: 0 });
  });
});

describe('a typed timer value', () => {
  it.each([
    ['7.5', 0, 7.5],
    ['0', 0, 0],
    ['-1', 0, null],
    ['5', 5, 5],
    ['4', 5, null],
    ['', 0, null],
    ['x', 5, null],
  ])('%j with minimum %i reads %j', (text, min, value) => expect(timerValue(text, min)).toBe(value));
});
