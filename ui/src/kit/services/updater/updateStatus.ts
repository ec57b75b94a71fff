// The update status every window shows, and its texts.

export type UpdateStatus =
  | { phase: 'idle' }
  | { phase: 'checking' }
  | { phase: 'downloading'; version: string; received: number; total?: number }
  | { phase: 'ready'; version: string; notes?: string }
  | { phase: 'installing'; version: string }
  | { phase: 'none' }
  /** A newer version exists, but this installation is updated by the system's package manager. */
  | { phase: 'system-managed'; version: string }
  | { phase: 'error'; message: string; version?: string };

export type UpdateBadge = { kind: 'hidden' } | { kind: 'updating'; percent: number | null; installing?: boolean } | { kind: 'ready' };

export function downloadPercent(s: UpdateStatus): number | null {
  if (s.phase !== 'downloading' || !s.total || s.total <= 0) return null;
  return Math.min(100, Math.max(0, Math.round((s.received / s.total) * 100)));
}

/** A download event of the shell's updater, applied to the downloading status; anything else leaves it. */
export function afterDownloadEvent(s: UpdateStatus, event: unknown): UpdateStatus {
  if (s.phase !== 'downloading' || !event || typeof event !== 'object') return s;
  const e = event as { event?: unknown; contentLength?: unknown; chunkLength?: unknown };
  const count = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) && v >= 0 ? v : null);
  if (e.event === 'Started') {
    const total = count(e.contentLength);
    return total ? { ...s, total } : s;
  }
  if (e.event === 'Progress') {
    const chunk = count(e.chunkLength);
    return chunk ? { ...s, received: s.received + chunk } : s;
  }
  return s;
}

export function badgeFor(s: UpdateStatus): UpdateBadge {
  if (s.phase === 'downloading') return { kind: 'updating', percent: downloadPercent(s) };
  if (s.phase === 'installing') return { kind: 'updating', percent: null, installing: true };
  if (s.phase === 'ready') return { kind: 'ready' };
  return { kind: 'hidden' };
}

export function updateStatusText(s: UpdateStatus, currentVersion?: string, oneLine = false): string {
  switch (s.phase) {
    case 'idle':
      return '';
    case 'checking':
      return 'Checking…';
    case 'downloading': {
      const p = downloadPercent(s);
      return oneLine || p === null ? 'Updating…' : `Updating… ${p}%`;
    }
    case 'ready':
      return 'Update ready';
    case 'installing':
      return 'Restarting…';
    case 'none':
      return currentVersion ? `Up to date · ${currentVersion}` : 'Up to date';
    case 'system-managed':
      return `Vantory ${s.version} is available · your system's package manager updates it`;
    case 'error':
      return s.version ? 'The update didn’t install. Try again later.' : 'Couldn’t check for updates. Try again later.';
  }
}

// WebKitGTK's failed fetch reads "Load failed"; chromium's "Failed to fetch", Node's "fetch failed".
const NETWORK_WORDS = ['load failed', 'fetch', 'network', 'timeout', 'timed out', 'connection', 'resolve', 'dns', 'unreachable', 'offline'];
export const looksLikeNetworkProblem = (message: string) => NETWORK_WORDS.some((w) => message.toLowerCase().includes(w));

/** The status after a failed check: an automatic check that met the network stays quiet. */
export const statusAfterFailure = (message: string, manual: boolean): UpdateStatus => (!manual && looksLikeNetworkProblem(message) ? { phase: 'idle' } : { phase: 'error', message });
