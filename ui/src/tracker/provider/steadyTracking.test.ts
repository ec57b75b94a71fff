import { describe, expect, it } from 'vitest';
import type { TimeEntry } from '../../kit/data/records';
import { keepIfSame, LIVE_KEYS, steadyPart, type TimeTrackingValue } from '../trackingContext';
import { sameEntryOr } from '../mirror/useAuxiliaryMirror';

const stopTracking = async () => null;
const readers = { readLive: () => ({}) as TimeTrackingValue, subscribeLive: () => () => undefined };

// A value as the provider makes it on one second: the same entry and callbacks, the figures of that second.
const entry = { id: 'e1', project_id: 'p1' };
const projects: unknown[] = [];
function valueAt(second: number, over: Record<string, unknown> = {}): TimeTrackingValue {
  const moving = Object.fromEntries(LIVE_KEYS.map((k) => [k, k === 'state' ? { sessionDuration: second } : second]));
  return { isTracking: true, activityStatus: 'active', currentEntry: entry, projects, stopTracking, ...moving, ...over } as unknown as TimeTrackingValue;
}

describe('keepIfSame', () => {
  const shown = { a: 1, b: 'x', f: stopTracking };
  it.each([
    ['every field the same', { a: 1, b: 'x', f: stopTracking }, true],
    ['a field changed', { a: 2, b: 'x', f: stopTracking }, false],
    ['a new callback', { a: 1, b: 'x', f: async () => null }, false],
    ['a field more', { a: 1, b: 'x', f: stopTracking, c: 0 }, false],
    ['a field fewer', { a: 1, b: 'x' }, false],
  ])('%s', (_name, next, keeps) => {
    expect(keepIfSame<Record<string, unknown>>(shown, next)).toBe(keeps ? shown : next);
  });
  it('takes the next value when none was shown', () => {
    const next = { a: 1 };
    expect(keepIfSame(null, next)).toBe(next);
  });
});

describe('the steady part of the tracking value', () => {
  it('stays the same object over seconds that move only the figures, and changes with the state', () => {
    const first = steadyPart(valueAt(10), '2026-01-01', readers);
    for (const k of LIVE_KEYS) expect(first).not.toHaveProperty(k);
    expect(first).toMatchObject({ isTracking: true, liveDayKey: '2026-01-01', readLive: readers.readLive });

    let shown = first;
    for (let s = 11; s < 15; s++) shown = keepIfSame(shown, steadyPart(valueAt(s), '2026-01-01', readers));
    expect(shown).toBe(first);

    expect(keepIfSame(shown, steadyPart(valueAt(15), '2026-01-02', readers))).not.toBe(first);
    expect(keepIfSame(shown, steadyPart(valueAt(15, { activityStatus: 'idle' }), '2026-01-01', readers))).not.toBe(first);
  });
});

describe('sameEntryOr', () => {
  const shown = { id: 'e1', entry_type: 'work', start_time: '2026-01-01T09:00:00.000Z', productive_time: 60, updated_at: '2026-01-01T09:01:00.000Z' } as TimeEntry;
  it.each([
    ['only the time it was made at moved', { updated_at: '2026-01-01T09:01:01.000Z' }, true],
    ['the session seconds moved', { productive_time: 90, updated_at: '2026-01-01T09:01:01.000Z' }, false],
    ['another entry', { id: 'e2' }, false],
  ])('%s', (_name, change, keeps) => {
    const next = { ...shown, ...change } as TimeEntry;
    expect(sameEntryOr(next)(shown)).toBe(keeps ? shown : next);
  });
  it('takes the next entry when none is shown', () => {
    expect(sameEntryOr(shown)(null)).toBe(shown);
  });
});
