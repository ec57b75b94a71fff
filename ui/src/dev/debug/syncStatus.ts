// The debug overlay's sync tab: what the diagnostics' mode says, the status
// rows, and the line a finished push/pull cycle leaves.
import type { CloudPullSummary, SyncDiagnostics } from '../../sync';

export const SYNC_STATUS_REFRESH_MS = 5000;
export const SYNC_REASON = 'debug-overlay';

export function syncModeText(mode: string | undefined): string {
  if (mode === 'ready') return 'Signed in and ready for push/pull sync.';
  if (mode === 'signed-out') return 'Sign in to run cloud sync.';
  if (mode === 'error') return 'Sync status error.';
  return 'Sync service unavailable in this runtime.';
}

const shortId = (id: string | null | undefined) => (id ? id.slice(0, 8) : 'N/A');

function localTime(iso: string | null | undefined): string {
  const t = iso ? Date.parse(iso) : NaN;
  return Number.isFinite(t) ? new Date(t).toLocaleString() : 'None';
}

/** The "Sync Status" rows, label then value. */
export function syncStatusRows(d: SyncDiagnostics | null): [string, string][] {
  const count = (n: number | undefined) => String(n ?? 0);
  return [
    ['Mode', d?.mode || 'unknown'],
    ['Pending outbox', count(d?.outbox.pendingCount)],
    ['Failed outbox', count(d?.outbox.failedCount)],
    ['Dead-lettered', count(d?.outbox.deadCount)],
    ['Oldest pending', localTime(d?.outbox.oldestPendingAt)],
    ['Profile DB', shortId(d?.localCacheProfileId)],
    ['Cloud auth', shortId(d?.authUserId)],
    ['Projects', count(d?.tableCounts.project)],
    ['Time entries', count(d?.tableCounts.time_entry)],
  ];
}

/** The message after a cycle: the pull's counts, or that no pull was needed. */
export function syncCycleMessage(summary: CloudPullSummary | null): string {
  if (!summary) return 'Sync cycle finished. No cloud pull was needed.';
  return `Pulled ${summary.appliedCount} changes, skipped ${summary.skippedCount}, deleted ${summary.deletedCount}.`;
}

/** The button runs a cycle only when the diagnostics say ready and none runs. */
export const canRunSync = (d: SyncDiagnostics | null, running: boolean) => d?.mode === 'ready' && !running;
