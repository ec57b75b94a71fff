// Whether a window that follows the live snapshot (the dashboard, the widget)
// exists, without asking the shell every second: the answer is kept for a few
// seconds, and a window that reports in counts at once.

/** Windows that follow the tracker window's live snapshot. */
export const SNAPSHOT_LISTENERS = ['dashboard', 'mini'] as const;
/** How long a read of the window list is trusted. */
export const WINDOW_LIST_TRUST_MS = 5_000;

export interface WindowPresenceDeps {
  now: () => number;
  read: () => Promise<string[]>;
}

export function createWindowPresence({ now, read }: WindowPresenceDeps) {
  let labels: string[] = [];
  let readAt = Number.NEGATIVE_INFINITY;
  let reading: Promise<void> | null = null;

  const refresh = () => {
    reading ??= read()
      .then(
        (list) => {
          labels = Array.isArray(list) ? list : [];
        },
        () => {
          labels = [];
        },
      )
      .finally(() => {
        readAt = now();
        reading = null;
      });
    return reading;
  };

  return {
    /** Whether a listener window exists, reading the list when the last read is too old. */
    async anyListener(): Promise<boolean> {
      if (now() - readAt >= WINDOW_LIST_TRUST_MS) await refresh();
      return labels.some((l) => (SNAPSHOT_LISTENERS as readonly string[]).includes(l));
    },
    /** A listener window reported in: it counts until the next read. */
    noteListener(label: string): void {
      if (!labels.includes(label)) labels = [...labels, label];
    },
  };
}
