import { describe, expect, it } from 'vitest';
import fc from 'fast-check';
import { clockMinutesOfDay, clockReader, instantAtClockMinutes } from './clockMinutes';
import { formatDateLabel } from './dateLabels';
import { addDaysToKey as addDays, formatHourRange } from './timeFormat';

// The test zone is Europe/Berlin: clocks go forward on 2026-03-29 and back on 2026-10-25.
describe('clock minutes of a day', () => {
  it.each([
    ['an ordinary day', '2026-03-04T09:00:00.000Z', '2026-03-04', 600],
    ['the day clocks go forward', '2026-03-29T08:00:00.000Z', '2026-03-29', 600],
    ['the day clocks go back', '2026-10-25T09:00:00.000Z', '2026-10-25', 600],
    ['past midnight of the next day', '2026-03-04T23:30:00.000Z', '2026-03-04', 1440 + 30],
    ['the evening before', '2026-03-03T22:00:00.000Z', '2026-03-04', -60],
  ])('%s', (_name, iso, key, minutes) => {
    expect(clockMinutesOfDay(Date.parse(iso), key)).toBe(minutes);
    expect(clockReader().minutesOfDay(Date.parse(iso), key)).toBe(minutes);
    expect(instantAtClockMinutes(key, minutes)).toBe(Date.parse(iso));
  });

  it.each([
    ['01:59:59.999 before the clocks go forward', '2026-03-29T00:59:59.999Z', '2026-03-29', 119 + 59 / 60 + 999 / 60_000],
    ['03:00 just after', '2026-03-29T01:00:00.000Z', '2026-03-29', 180],
    ['the first 02:30 before the clocks go back', '2026-10-25T00:30:00.000Z', '2026-10-25', 150],
    ['the second 02:30', '2026-10-25T01:30:00.000Z', '2026-10-25', 150],
    ['03:00 after it', '2026-10-25T02:00:00.000Z', '2026-10-25', 180],
  ])('the reader at %s', (_name, iso, key, minutes) => {
    const reader = clockReader();
    expect(reader.minutesOfDay(Date.parse(iso), key)).toBe(minutes);
    expect(reader.at(Date.parse(iso))).toEqual({ date: key, minute: minutes });
  });

  it('the reader gives what clockMinutesOfDay gives, to the bit, around both changes of 2026', () => {
    const reader = clockReader();
    const from = Date.parse('2026-03-27T00:00:00Z');
    const to = Date.parse('2026-10-27T00:00:00Z');
    const around = fc.oneof(fc.integer({ min: from, max: from + 4 * 86_400_000 }), fc.integer({ min: to - 4 * 86_400_000, max: to }));
    fc.assert(
      fc.property(around, fc.integer({ min: -1, max: 1 }), (ms, shift) => {
        const key = addDays(reader.at(ms).date, shift);
        expect(reader.minutesOfDay(ms, key)).toBe(clockMinutesOfDay(ms, key));
      }),
      { numRuns: 2000 },
    );
  });

  it.each([
    [23, 25, '24h', '23:00–01:00'],
    [9, 17, '24h', '09:00–17:00'],
    [23, 25, '12h', '11:00 PM–1:00 AM'],
  ])('formatHourRange(%d, %d, %s) = %s', (a, b, f, text) => expect(formatHourRange(a, b, f)).toBe(text));

  it('every date label writes Sep, not Sept', () => {
    expect(formatDateLabel('2026-09-14', 'en-GB', { day: 'numeric', month: 'short' })).toBe('14 Sep');
    expect(formatDateLabel('2026-09-14', 'en-GB', { weekday: 'short', day: 'numeric', month: 'short' })).toBe('Mon 14 Sep');
    expect(formatDateLabel('2026-09-14', 'en-US', { month: 'short', day: 'numeric' })).toBe('Sep 14');
    expect(formatDateLabel('2026-09-14', 'en-GB', { month: 'long' })).toBe('September');
  });
});
