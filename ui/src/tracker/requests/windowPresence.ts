// Which windows follow the live snapshot (the dashboard, the widget) and are
// shown, without asking the shell every second: the answer is kept for a few
// seconds, and a window that reports in (it was shown, or is ready) counts at
// once. A hidden follower gets nothing: it reads the store and asks for a
// snapshot when it is shown again.

/** Windows that follow the tracker window's live snapshot. */
export const SNAPSHOT_LISTENERS = ['dashboard', 'mini'] as const;
/** How long a read of the window list is trusted. */
export const WINDOW_LIST_TRUST_MS = 5_000;

export interface WindowPresenceDeps {
  now: () => number;
  read: () => Promise<string[]>;
  /** Whether the window of this label is shown. */
  visible: (label: string) => Promise<boolean>;
}

const isFollower = (label: string) => (SNAPSHOT_LISTENERS as readonly string[]).includes(label);

export function createWindowPresence({ now, read, visible }: WindowPresenceDeps) {
  let shown: string[] = [];
  let readAt = Number.NEGATIVE_INFINITY;
  let reading: Promise<void> | null = null;

  const refresh = () => {
    reading ??= (async () => {
      try {
        const list = await read();
        const followers = (Array.isArray(list) ? list : []).filter(isFollower);
        const seen = await Promise.all(followers.map((l) => visible(l).catch(() => true)));
        shown = followers.filter((_, i) => seen[i]);
      } catch {
        shown = [];
      } finally {
        readAt = now();
        reading = null;
      }
    })();
    return reading;
  };

  return {
    /** The shown followers, reading the list when the last read is too old. */
    async listeners(): Promise<string[]> {
      if (now() - readAt >= WINDOW_LIST_TRUST_MS) await refresh();
      return shown;
    },
    /** A follower reported in (shown, or ready): it counts until the next read. */
    noteListener(label: string): void {
      if (isFollower(label) && !shown.includes(label)) shown = [...shown, label];
    },
  };
}
