import { describe, expect, it } from 'vitest';
import {
  addDaysToKey,
  dateKeyStartMs,
  dateKeysBetween,
  formatClock24,
  formatClockRange,
  formatClockString,
  formatHour,
  formatHourRange,
  formatMinutes,
  formatMinutesRange,
  formatTime,
  hourTickLabel,
  minutesSinceDayStart,
  normalizeTimeFormat,
  parseClock,
  parseDateKeyNoon,
  reformatTimesInText,
  todayKey,
  weekdayIndex,
} from './timeFormat';

describe('key arithmetic', () => {
  it('across daylight-saving changes, one key per calendar day', () => {
    expect(dateKeysBetween('2026-03-28', '2026-03-30')).toEqual(['2026-03-28', '2026-03-29', '2026-03-30']);
    expect(dateKeysBetween('2026-10-24', '2026-10-26')).toEqual(['2026-10-24', '2026-10-25', '2026-10-26']);
    expect(dateKeysBetween('2026-03-02', '2026-03-01')).toEqual([]);
    expect(addDaysToKey('2026-03-29', 1)).toBe('2026-03-30');
    expect(addDaysToKey('2026-03-01', -1)).toBe('2026-02-28');
    expect(parseDateKeyNoon('2026-03-29').getHours()).toBe(12);
  });
  it('the day of the March change is 23 hours long', () => {
    expect(dateKeyStartMs('2026-03-30') - dateKeyStartMs('2026-03-29')).toBe(23 * 3_600_000);
    expect(minutesSinceDayStart(new Date(2026, 2, 29, 4, 0).getTime(), '2026-03-29')).toBe(180);
  });
  it.each([
    ['2026-03-02', 0],
    ['2026-03-08', 6],
    ['2026-03-04', 2],
  ])('weekdayIndex(%s) = %i', (key, index) => expect(weekdayIndex(key)).toBe(index));
  it('todayKey and formatClock24 use the local clock', () => {
    const at = new Date(2026, 2, 4, 7, 5);
    expect(todayKey(at.getTime())).toBe('2026-03-04');
    expect(formatClock24(at)).toBe('07:05');
  });
});

describe('clock texts', () => {
  it.each([
    ['24h', '24h'],
    ['12h', '12h'],
    ['25h', '12h'],
    [undefined, '12h'],
  ])('normalizeTimeFormat(%j) = %s', (value, expected) => expect(normalizeTimeFormat(value)).toBe(expected));

  it.each([
    ['9:30', 570],
    ['17', 1020],
    ['', 0],
    ['08:x', 480],
  ])('parseClock(%j) = %i', (text, minutes) => expect(parseClock(text)).toBe(minutes));

  it.each([
    [1440, '24h', '00:00'],
    [-30, '24h', '00:00'],
    [539.9999999, '24h', '09:00'],
    [0, '12h', '12:00 AM'],
    [720, '12h', '12:00 PM'],
    [545, '12h', '9:05 AM'],
    [1439, '12h', '11:59 PM'],
  ] as const)('formatMinutes(%d, %s) = %s', (m, f, text) => expect(formatMinutes(m, f)).toBe(text));

  it.each([
    [540, 1020, '12h', '9:00 AM–5:00 PM'],
    [780, 1020, '12h', '1:00–5:00 PM'],
    [540, 600, '12h', '9:00–10:00 AM'],
    [540, 1020, '24h', '09:00–17:00'],
  ] as const)('formatMinutesRange(%d, %d, %s) = %s', (a, b, f, text) => expect(formatMinutesRange(a, b, f)).toBe(text));

  it.each([
    ['09:00', '12h', '9:00 AM'],
    [' 13:15 ', '12h', '1:15 PM'],
    ['9:00 am', '12h', '9:00 am'],
    ['13:15', '24h', '13:15'],
  ] as const)('formatClockString(%j, %s) = %j', (t, f, out) => expect(formatClockString(t, f)).toBe(out));

  it('formatClockRange', () => {
    expect(formatClockRange('09:00', '17:30', '12h')).toBe('9:00 AM–5:30 PM');
    expect(formatClockRange('9:00', '17:30', '24h')).toBe('9:00–17:30');
  });

  it('formatTime', () => {
    expect(formatTime(new Date(2026, 2, 4, 13, 7), '12h')).toBe('1:07 PM');
    expect(formatTime(new Date(2026, 2, 4, 13, 7).getTime(), '24h')).toBe('13:07');
  });

  it.each([
    [9, '12h', '9 AM'],
    [12, '12h', '12 PM'],
    [0, '12h', '12 AM'],
    [24, '12h', '12 AM'],
    [9, '24h', '09:00'],
    [24, '24h', '24:00'],
  ] as const)('formatHour(%d, %s) = %s', (h, f, out) => expect(formatHour(h, f)).toBe(out));

  it('formatHourRange', () => {
    expect(formatHourRange(9, 17, '24h')).toBe('09:00–17:00');
    expect(formatHourRange(9, 17, '12h')).toBe('9:00 AM–5:00 PM');
  });

  it.each([
    [0, '12h', '12a'],
    [13, '12h', '1p'],
    [9, '12h', '9a'],
    [12, '12h', '12p'],
    [15.4, '12h', '3p'],
    [9, '24h', '09'],
    [24, '24h', '24'],
    [25, '24h', '01'],
  ] as const)('hourTickLabel(%d, %s) = %s', (h, f, out) => expect(hourTickLabel(h, f)).toBe(out));
});

describe('reformatTimesInText', () => {
  it.each([
    ['Focus 09:00–10:30 today', 'Focus 9:00–10:30 AM today'],
    ['Standup 09:00 – 17:00', 'Standup 9:00 AM–5:00 PM'],
    ['Check in at 14:05.', 'Check in at 2:05 PM.'],
    ['Version 110:30 stays', 'Version 110:30 stays'],
    ['Clock 12:30:15 stays', 'Clock 12:30:15 stays'],
    ['Late 24:00', 'Late 12:00 AM'],
    ['No times here', 'No times here'],
  ])('%j → %j', (text, out) => expect(reformatTimesInText(text, '12h')).toBe(out));
  it('24h and empty texts are unchanged', () => {
    expect(reformatTimesInText('At 09:00', '24h')).toBe('At 09:00');
    expect(reformatTimesInText('', '12h')).toBe('');
  });
});
