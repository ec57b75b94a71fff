import { describe, expect, it } from 'vitest';
import { entryFromSnapshot, sameOr } from './useAuxiliaryMirror';

describe('sameOr', () => {
  it.each([
    ['equal totals', { productive: 60, idle: 0, breakTime: 0 }, { productive: 60, idle: 0, breakTime: 0 }, true],
    ['moved totals', { productive: 60, idle: 0, breakTime: 0 }, { productive: 61, idle: 0, breakTime: 0 }, false],
    ['both empty', null, null, true],
    ['info appears', null, { state: 'work' }, false],
    ['same recent list', [{ type: 'key', at: 1 }], [{ type: 'key', at: 1 }], true],
    ['longer recent list', [{ type: 'key', at: 1 }], [{ type: 'key', at: 1 }, { type: 'key', at: 2 }], false],
    ['same focus info, nested', { sessionState: 'work', template: { id: 'p', minutes: [25, 5] } }, { sessionState: 'work', template: { id: 'p', minutes: [25, 5] } }, true],
    ['a nested figure moved', { sessionState: 'work', template: { id: 'p', minutes: [25, 5] } }, { sessionState: 'work', template: { id: 'p', minutes: [25, 6] } }, false],
    ['a field gone', { a: 1, b: null }, { a: 1 }, false],
    ['a field renamed', { a: 1, b: 2 }, { a: 1, c: 2 }, false],
    ['a list against a record of the same members', ['x'], { 0: 'x' }, false],
    ['a number against its text', { at: 1 }, { at: '1' }, false],
    ['an empty record against nothing', {}, null, false],
  ])('%s', (_name, shown, next, keeps) => {
    const out = sameOr<unknown>(next)(shown);
    expect(out).toBe(keeps ? shown : next);
  });
});

describe('entryFromSnapshot', () => {
  it('carries the session seconds of the snapshot onto the shown entry', () => {
    const e = entryFromSnapshot({ entryId: 'e1', sessionStart: '2026-01-01T09:00:00.000Z', sessionProductiveTime: 90 }, null, '2026-01-01T09:01:30.000Z');
    expect(e).toMatchObject({ id: 'e1', start_time: '2026-01-01T09:00:00.000Z', productive_time: 90, is_active: true });
  });
});
