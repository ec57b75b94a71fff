import { describe, expect, it } from 'vitest';
import { cellText, defaultTable, orderTables, rowObject, shownColumns } from './tableBrowser';

describe('table browser', () => {
  it('orders time_entries, then activity_entries, then by name', () => {
    expect(orderTables(['projects', 'activity_entries', 'apps', 'time_entries'])).toEqual(['time_entries', 'activity_entries', 'apps', 'projects']);
  });
  it.each([
    [['apps', 'time_entries'], 'time_entries'],
    [['apps', 'projects'], 'apps'],
    [[], 'time_entries'],
  ])('chooses from %j: %s', (tables, chosen) => expect(defaultTable(tables)).toBe(chosen));
  it('turns columns and values into an object, a missing value empty', () => {
    expect(rowObject({ columns: ['id', 'name'], values: ['1'] })).toEqual({ id: '1', name: '' });
  });
  it.each<[string, Record<string, unknown>, string[]]>([
    ['time_entries', { id: 1, status: 'x', other: 2, duration: 3 }, ['id', 'duration', 'status']],
    ['projects', { a: 1, b: 2, c: 3, d: 4, e: 5, f: 6, g: 7, h: 8, i: 9 }, ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h']],
  ])('shows the columns of %s', (table, first, columns) => expect(shownColumns(table, first)).toEqual(columns));
  it('shows objects as JSON', () => expect(cellText({ a: 1 })).toBe('{"a":1}'));
});
