// What's new after an update: the version this device last saw is kept in
// local storage; the first launch ever only remembers the running version, and
// the first launch of a version with release notes shows them until "Got it".
import { findReleaseNote, RELEASE_NOTES, shouldShowWhatsNew, type ReleaseNote } from './releaseNotes';

export const LAST_SEEN_VERSION_KEY = 'vantory:last-seen-version';

export interface VersionStore {
  get: () => string | null;
  set: (version: string) => void;
}

export const localVersionStore: VersionStore = {
  get: () => {
    try {
      return window.localStorage.getItem(LAST_SEEN_VERSION_KEY);
    } catch {
      return null;
    }
  },
  set: (version) => {
    try {
      window.localStorage.setItem(LAST_SEEN_VERSION_KEY, version);
    } catch (err) {
      console.warn('[APP] Could not remember the version seen:', err);
    }
  },
};

/** The note to show at this launch, or none; a device that never saw a version remembers this one. */
export function whatsNewAtLaunch(currentVersion: string, store: VersionStore, notes: readonly ReleaseNote[] = RELEASE_NOTES): ReleaseNote | null {
  const lastSeenVersion = store.get();
  if (lastSeenVersion === null) {
    store.set(currentVersion);
    return null;
  }
  const note = findReleaseNote(notes, currentVersion);
  return shouldShowWhatsNew({ hasEntry: Boolean(note), lastSeenVersion, currentVersion }) ? (note ?? null) : null;
}
