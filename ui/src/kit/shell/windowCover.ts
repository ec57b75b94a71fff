// Whether the shell found this window shown but wholly covered by other
// windows ("window:covered", told by the shell itself): a covered page draws
// what ticks no more than a hidden one does, until a part of it shows again.
import { listen } from './bridge';
import { FROM_BACKEND, senderAllowed } from './senders';

export const WINDOW_COVERED_EVENT = 'window:covered';

let covered = false;
let listening = false;
const watchers = new Set<() => void>();

export function isWindowCovered(): boolean {
  return covered;
}

/** Calls back when the window comes to be covered or shows again; answers the release. */
export function watchWindowCovered(callback: () => void): () => void {
  watchers.add(callback);
  if (!listening) {
    listening = true;
    void listen(WINDOW_COVERED_EVENT, (payload, meta) => {
      if (!senderAllowed(meta, FROM_BACKEND)) return;
      const next = (payload as { covered?: unknown } | null)?.covered === true;
      if (next === covered) return;
      covered = next;
      for (const watcher of [...watchers]) watcher();
    });
  }
  return () => watchers.delete(callback);
}
