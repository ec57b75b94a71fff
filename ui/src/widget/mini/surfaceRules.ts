// The widget's own timings: when the project menu and the note card close by
// themselves, when a check-in draft counts as left alone, and where the quick
// note's draft is kept between runs of the app.

/** The menu closes this long after the pointer has left every region. */
export const MENU_CLOSE_MS = 700;
/** The note card closes this long after it was left with an empty draft... */
export const NOTE_CLOSE_EMPTY_MS = 1_500;
/** ...and this long with words in it. */
export const NOTE_CLOSE_DRAFT_MS = 60_000;
/** A check-in draft left unchanged, unfocused and not under the pointer this long no longer holds the widget. */
export const CHECKIN_DRAFT_IDLE_MS = 45_000;

export interface NoteCloseInput {
  pointerInside: boolean;
  fieldFocused: boolean;
  saving: boolean;
  draft: string;
}

/** How long until the note card closes by itself; null while it must stay. */
export function noteCloseDelay(i: NoteCloseInput): number | null {
  if (i.pointerInside || i.fieldFocused || i.saving) return null;
  return i.draft.trim() ? NOTE_CLOSE_DRAFT_MS : NOTE_CLOSE_EMPTY_MS;
}

export const LEGACY_NOTE_DRAFT_KEY = 'vantory:widget-note-draft';

/** The storage key of a user's note draft: the linked account id, else the profile id. */
export function noteDraftKey(user: { id?: unknown; auth_user_id?: unknown } | null | undefined): string | null {
  const owner = typeof user?.auth_user_id === 'string' && user.auth_user_id ? user.auth_user_id : typeof user?.id === 'string' && user.id ? user.id : null;
  return owner ? `${LEGACY_NOTE_DRAFT_KEY}:${owner}` : null;
}

type Store = Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;
const storage = (): Store | null => {
  try {
    return typeof localStorage === 'undefined' ? null : localStorage;
  } catch {
    return null;
  }
};

/** A user's draft as stored; the key without an owner, left by older versions, goes. */
export function loadNoteDraft(key: string | null, store: Store | null = storage()): string {
  if (!store) return '';
  try {
    store.removeItem(LEGACY_NOTE_DRAFT_KEY);
    return key ? store.getItem(key) ?? '' : '';
  } catch {
    return '';
  }
}

/** Keeps the draft; an empty one removes the key. */
export function saveNoteDraft(key: string | null, text: string, store: Store | null = storage()): void {
  if (!store || !key) return;
  try {
    if (text) store.setItem(key, text);
    else store.removeItem(key);
  } catch {
    // Storage full or refused: the draft lives on in the card until the widget goes.
  }
}
