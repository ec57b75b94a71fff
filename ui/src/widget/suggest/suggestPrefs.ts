// The user's answers to app suggestions, kept in local storage per user: the
// muted apps (the last 100), the "Not now" snoozes by app and project (the
// latest 200, expired ones dropped on read) and when one was last shown.
import { SUGGEST } from './suggestRules';

const MUTED_CAP = 100;
const SNOOZE_CAP = 200;

export interface SuggestPrefs {
  isMuted(app: string): boolean;
  mute(app: string): void;
  isSnoozed(app: string, projectId: string, nowMs: number): boolean;
  snooze(app: string, projectId: string, nowMs: number): void;
  lastShownAt(): number | null;
  noteShown(nowMs: number): void;
}

type Store = Pick<Storage, 'getItem' | 'setItem'>;

function readJson<T>(store: Store, key: string, fallback: T): T {
  try {
    const raw = store.getItem(key);
    return raw === null ? fallback : (JSON.parse(raw) as T);
  } catch {
    return fallback;
  }
}

function write(store: Store, key: string, value: unknown): void {
  try {
    store.setItem(key, JSON.stringify(value));
  } catch {
    // A full or refused store: the answer holds for this window's life only.
  }
}

const NOTHING: SuggestPrefs = {
  isMuted: () => false,
  mute: () => undefined,
  isSnoozed: () => false,
  snooze: () => undefined,
  lastShownAt: () => null,
  noteShown: () => undefined,
};

/** Without a user id nothing is read or written. */
export function suggestPrefsFor(userId: string | null, store: Store | null): SuggestPrefs {
  if (!userId || !store) return NOTHING;
  const key = (name: string) => `vantory:app-suggest:${userId}:${name}`;
  const muted = (): string[] => {
    const list = readJson<unknown>(store, key('muted'), []);
    return Array.isArray(list) ? list.filter((x): x is string => typeof x === 'string') : [];
  };
  const snoozes = (nowMs: number): Record<string, number> => {
    const raw = readJson<unknown>(store, key('snoozes'), {});
    const out: Record<string, number> = {};
    if (raw && typeof raw === 'object') {
      for (const [k, until] of Object.entries(raw)) if (typeof until === 'number' && until > nowMs) out[k] = until;
    }
    return out;
  };
  return {
    isMuted: (app) => muted().includes(app),
    mute(app) {
      write(store, key('muted'), [...muted().filter((x) => x !== app), app].slice(-MUTED_CAP));
    },
    isSnoozed: (app, projectId, nowMs) => snoozes(nowMs)[`${app}::${projectId}`] !== undefined,
    snooze(app, projectId, nowMs) {
      const kept = Object.entries({ ...snoozes(nowMs), [`${app}::${projectId}`]: nowMs + SUGGEST.snoozeMs });
      kept.sort((a, b) => a[1] - b[1]);
      write(store, key('snoozes'), Object.fromEntries(kept.slice(-SNOOZE_CAP)));
    },
    lastShownAt() {
      const at = readJson<unknown>(store, key('last-shown'), null);
      return typeof at === 'number' && Number.isFinite(at) ? at : null;
    },
    noteShown(nowMs) {
      write(store, key('last-shown'), nowMs);
    },
  };
}
