import { describe, expect, it } from 'vitest';
import { minutesAt, moveThumb, nearerThumb, windowText } from './workingHours';

describe('the working-hours slider', () => {
  it.each([
    [540, 1020, '8h window'],
    [540, 990, '7h 30m window'],
    [540, 585, '45m window'],
    [540, 540, '0m window'],
  ])('%i to %i reads %s', (a, b, want) => expect(windowText(a, b)).toBe(want));

  it('takes the nearer thumb, the end on a tie', () => {
    expect(nearerThumb(600, 540, 1020)).toBe('start');
    expect(nearerThumb(780, 540, 1020)).toBe('end');
    expect(nearerThumb(900, 900, 900)).toBe('end');
  });

  it.each([
    ['start', 1_100, { start: 1_005, end: 1_020 }],
    ['start', -40, { start: 0, end: 1_020 }],
    ['start', 548, { start: 555, end: 1_020 }],
    ['end', 100, { start: 540, end: 555 }],
    ['end', 1_500, { start: 540, end: 1_425 }],
  ] as const)('moving the %s thumb to %i gives %o', (thumb, to, want) => expect(moveThumb(thumb, to, 540, 1_020)).toEqual(want));

  it('reads the minutes under the pointer along the track', () => {
    expect(minutesAt(100, 100, 1_425)).toBe(0);
    expect(minutesAt(100 + 712.5, 100, 1_425)).toBe(712.5);
  });
});
