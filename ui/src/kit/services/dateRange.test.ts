import { describe, expect, it } from 'vitest';
import { addDays, dateKeysInRange, parseDateKey, previousRange, resolveRangePreset, startOfWeek, toDateKey } from './dateRange';

describe('date keys', () => {
  it('round-trips local days, also around a daylight-saving change', () => {
    for (const key of ['2026-01-01', '2026-03-29', '2026-10-25', '2024-02-29']) expect(toDateKey(parseDateKey(key))).toBe(key);
    expect(parseDateKey('2026-03-29').getHours()).toBe(0);
  });
  it('addDays moves calendar days across the March change', () => {
    expect(toDateKey(addDays(parseDateKey('2026-03-28'), 2))).toBe('2026-03-30');
  });
  it.each([
    ['2026-03-04', '2026-03-02'],
    ['2026-03-08', '2026-03-02'],
    ['2026-03-02', '2026-03-02'],
  ])('startOfWeek(%s) is Monday %s', (day, monday) => {
    const start = startOfWeek(new Date(2026, 2, Number(day.slice(8)), 15, 30));
    expect(toDateKey(start)).toBe(monday);
    expect(start.getHours()).toBe(0);
  });
});

describe('resolveRangePreset', () => {
  const now = new Date(2026, 2, 4, 10); // Wednesday 4 March 2026
  it.each([
    ['custom', '2026-03-10', '2026-03-01', { startKey: '2026-03-01', endKey: '2026-03-10', label: '2026-03-01 to 2026-03-10', shortLabel: 'Custom' }],
    ['month', undefined, undefined, { startKey: '2026-03-01', endKey: '2026-03-04', label: 'This Month', shortLabel: 'month' }],
    ['year', undefined, undefined, { startKey: '2026-01-01', endKey: '2026-03-04', label: 'This Year', shortLabel: 'year' }],
    ['week', undefined, undefined, { startKey: '2026-03-02', endKey: '2026-03-08', label: 'This Week', shortLabel: 'week' }],
    ['custom', '2026-03-10', undefined, { startKey: '2026-03-02', endKey: '2026-03-08', label: 'This Week', shortLabel: 'week' }],
    ['bogus', undefined, undefined, { startKey: '2026-03-02', endKey: '2026-03-08', label: 'This Week', shortLabel: 'week' }],
  ])('%s %s %s', (preset, a, b, expected) => {
    expect(resolveRangePreset(preset, a, b, now)).toEqual(expected);
  });
});

describe('previousRange and dateKeysInRange', () => {
  it('the previous range of 1–7 March is 22–28 February', () => {
    expect(previousRange({ startKey: '2026-03-01', endKey: '2026-03-07' })).toEqual({
      startKey: '2026-02-22',
      endKey: '2026-02-28',
      label: 'Previous range',
      shortLabel: 'previous',
    });
  });
  it('a range across the March change keeps its day count', () => {
    expect(previousRange({ startKey: '2026-03-30', endKey: '2026-04-05' })).toMatchObject({ startKey: '2026-03-23', endKey: '2026-03-29' });
    expect(dateKeysInRange('2026-03-28', '2026-03-31')).toEqual(['2026-03-28', '2026-03-29', '2026-03-30', '2026-03-31']);
  });
  it('an inverted range still yields one key', () => {
    expect(dateKeysInRange('2026-03-05', '2026-03-01')).toEqual(['2026-03-05']);
    expect(previousRange({ startKey: '2026-03-05', endKey: '2026-03-01' })).toMatchObject({ startKey: '2026-03-04', endKey: '2026-03-04' });
  });
});
