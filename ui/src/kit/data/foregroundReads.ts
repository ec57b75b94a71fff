// The application in front, as the engine reads it once a second. The shell
// says when it may have changed ("foreground:changed": another window active,
// the active one renamed; once a second where the desktop cannot tell), so
// between two such words the last answer stands: a second without a change
// costs no call. The answer is asked for again after FOREGROUND_TRUST_MS all
// the same, and at once while the word is not yet listened for.
export const FOREGROUND_CHANGED_EVENT = 'foreground:changed';
export const FOREGROUND_TRUST_MS = 10_000;

export interface ForegroundReadDeps<T> {
  read: () => Promise<T | null>;
  now: () => number;
  /** Calls `changed` on each of the shell's words; resolves once it listens (null: never). */
  watch: (changed: () => void) => Promise<unknown> | null;
}

export function createForegroundReads<T>({ read, now, watch }: ForegroundReadDeps<T>) {
  let changes = 0;
  const watchers = new Set<() => void>();
  let listening = false;
  let started = false;
  let kept: { value: T | null; at: number; changes: number } | null = null;

  const start = () => {
    started = true;
    const ready = watch(() => {
      changes += 1;
      for (const fn of [...watchers]) fn();
    });
    if (ready)
      ready.then(
        () => {
          listening = true;
        },
        () => undefined,
      );
  };

  /** The foreground window; `fresh` asks the shell whatever it said last. */
  async function foreground(fresh = false): Promise<T | null> {
    if (!started) start();
    const t = now();
    if (!fresh && listening && kept && kept.changes === changes && t - kept.at < FOREGROUND_TRUST_MS) return kept.value;
    // A word that comes while the answer is on its way makes the next read ask again.
    const asked = changes;
    const value = await read();
    kept = { value, at: t, changes: asked };
    return value;
  }

  /** Calls `changed` on each of the shell's words, after which a read asks again; answers the release. */
  function watchChanges(changed: () => void): () => void {
    if (!started) start();
    watchers.add(changed);
    return () => void watchers.delete(changed);
  }

  return Object.assign(foreground, { watch: watchChanges });
}
