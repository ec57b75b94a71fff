import { describe, expect, it } from 'vitest';
import { LEGACY_NOTE_DRAFT_KEY, loadNoteDraft, noteCloseDelay, noteDraftKey, saveNoteDraft } from './surfaceRules';

class MemoryStore {
  items = new Map<string, string>();
  getItem = (k: string) => this.items.get(k) ?? null;
  setItem = (k: string, v: string) => void this.items.set(k, v);
  removeItem = (k: string) => void this.items.delete(k);
}

describe('the note card closing by itself', () => {
  const left = { pointerInside: false, fieldFocused: false, saving: false, draft: '' };
  it.each([
    ['left with an empty draft: 1.5 s', left, 1_500],
    ['left with a blank draft: 1.5 s', { ...left, draft: '   ' }, 1_500],
    ['left with words in it: 60 s', { ...left, draft: 'Wrote the intro' }, 60_000],
    ['the pointer still over a region: stays', { ...left, pointerInside: true }, null],
    ['its field focused: stays', { ...left, fieldFocused: true, draft: 'x' }, null],
    ['saving: stays', { ...left, saving: true }, null],
  ])('%s', (_name, input, delay) => {
    expect(noteCloseDelay(input)).toBe(delay);
  });
});

describe('the note draft in storage', () => {
  it('is kept per account, removed when emptied, and the unowned key of older versions goes', () => {
    const store = new MemoryStore();
    store.setItem(LEGACY_NOTE_DRAFT_KEY, 'from an older version');
    const key = noteDraftKey({ id: 'p1', auth_user_id: 'acct-1' });
    expect(key).toBe('vantory:widget-note-draft:acct-1');
    saveNoteDraft(key, 'Half a thought', store);
    expect(loadNoteDraft(key, store)).toBe('Half a thought');
    expect(store.getItem(LEGACY_NOTE_DRAFT_KEY)).toBeNull();
    expect(loadNoteDraft(noteDraftKey({ id: 'p2', auth_user_id: 'acct-2' }), store)).toBe('');
    saveNoteDraft(key, '', store);
    expect(store.getItem('vantory:widget-note-draft:acct-1')).toBeNull();
  });

  it('falls back to the profile id without a linked account, and has no key without a user', () => {
    expect(noteDraftKey({ id: 'p1', auth_user_id: null })).toBe('vantory:widget-note-draft:p1');
    expect(noteDraftKey(null)).toBeNull();
  });
});
