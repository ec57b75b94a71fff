import { describe, expect, it } from 'vitest';
import { acceptIntent, composeIntentOf } from './intents';

describe('dashboard intents in the older shell', () => {
  it('takes an intent once, never after it expired', () => {
    const handled = new Set<string>();
    expect(acceptIntent({ id: 'a', page: 'workbook', expiresAt: 2000 }, handled, 1000)).toEqual({ id: 'a', page: 'workbook', expiresAt: 2000 });
    expect(acceptIntent({ id: 'a', page: 'workbook', expiresAt: 2000 }, handled, 1500)).toBeNull();
    expect(acceptIntent({ id: 'b', page: 'workbook', expiresAt: 900 }, handled, 1000)).toBeNull();
    expect(acceptIntent({ id: 'c', page: 'workbook', expiresAt: new Date(5000).toISOString() }, handled, 1000)?.id).toBe('c');
    expect(acceptIntent('reports', handled, 1000)).toBeNull();
  });
});

describe('the workbook compose intent', () => {
  const note = { notedAt: '2026-12-16T10:15:00.000Z', dateLocal: '2026-12-16', timeEntryId: 'te1', projectId: 'p1' };
  it('keeps the check-in note of a check-in intent', () => {
    expect(composeIntentOf({ id: 'c1', kind: 'checkin-note', page: 'workbook', expiresAt: 5, note: { source: 'check_in', ...note } })).toEqual({ id: 'c1', note });
  });
  it.each([
    ['a plain note intent', { id: 'n1', kind: 'note', page: 'calendar', expiresAt: 5 }],
    ['a check-in without a note', { id: 'c2', kind: 'checkin-note', page: 'workbook', expiresAt: 5 }],
    ['a note without a readable time', { id: 'c3', kind: 'checkin-note', note: { ...note, notedAt: 'soon' } }],
    ['no object', 'workbook'],
  ])('%s asks nothing of the workbook', (_n, payload) => expect(composeIntentOf(payload)).toBeNull());
});
