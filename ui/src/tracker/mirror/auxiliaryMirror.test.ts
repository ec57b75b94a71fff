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
