import { describe, expect, it } from 'vitest';
import { advanceCursor, cursorFilter, cursorMoved, rowCursorId, rowCursorTime } from './pullCursor';

const cursor = (last_pulled_at: string | null, last_pulled_id: string | null = null) => ({ entity_type: 'project', last_pulled_at, last_pulled_id });

describe('the keyset filter', () => {
  it.each([
    [null, null],
    [cursor(null), null],
    [cursor(''), null],
    [cursor('2026-10-02T09:00:00.123456+00:00'), 'updated_at.gt.2026-10-02T09:00:00.123456+00:00'],
    [cursor(' 2026-10-02T09:00:00Z ', 'p-9'), 'updated_at.gt.2026-10-02T09:00:00Z,and(updated_at.eq.2026-10-02T09:00:00Z,id.gt.p-9)'],
  ])('%o gives %o', (from, filter) => {
    expect(cursorFilter(from, 'id')).toBe(filter);
  });

  it.each([
    [cursor('2026-10-02 09:00:00'), 'id', 'Unsafe updated_at cursor value for cloud cursor filter.'],
    [cursor('t),or(id.gt.0'), 'id', 'Unsafe updated_at cursor value for cloud cursor filter.'],
    [cursor('T', 'a,b'), 'id', 'Unsafe id cursor value for cloud cursor filter.'],
    [cursor('T', 'a'), 'id;drop', 'Unsafe id column identifier for cloud cursor filter.'],
    [cursor('T', 'a'), '1id', 'Unsafe id column identifier for cloud cursor filter.'],
  ])('refuses %o with column %o', (from, column, message) => {
    expect(() => cursorFilter(from, column)).toThrow(message);
  });
});

describe('row cursors', () => {
  it('takes the first time and id a row has', () => {
    expect(rowCursorTime({ updated_at: ' ', answered_at: 'A', accepted_at: 'B' })).toBe('A');
    expect(rowCursorTime({ accepted_at: 'B' })).toBe('B');
    expect(rowCursorTime({})).toBeNull();
    expect(rowCursorId({ auth_user_id: 'u', id: 'i' }, 'auth_user_id')).toBe('u');
    expect(rowCursorId({ user_id: 'o' }, 'id')).toBe('o');
  });

  it('advances to the last row of a page, stays without a time, and knows when it did not move', () => {
    const next = advanceCursor(cursor('T1', 'a'), { updated_at: 'T2', id: 'b' }, 'id');
    expect(next).toEqual({ entity_type: 'project', last_pulled_at: 'T2', last_pulled_id: 'b' });
    expect(advanceCursor(null, { updated_at: 'T2' }, 'id')).toEqual({ entity_type: '', last_pulled_at: 'T2', last_pulled_id: null });
    const same = cursor('T1', 'a');
    expect(advanceCursor(same, { id: 'z' }, 'id')).toBe(same);
    expect(cursorMoved(same, same)).toBe(false);
    expect(cursorMoved(null, null)).toBe(false);
    expect(cursorMoved(same, next)).toBe(true);
  });
});
