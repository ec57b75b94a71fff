// Read-only views of the sync state for the settings dialog and the developer
// pages: the outbox counters, and the diagnostics (session, identity, counters
// and the row count of each snapshot table).
import { messageOf } from './cloudErrors';
import type { SyncCloud } from './cloudRows';
import type { SyncCommands } from './syncCommands';
import type { SyncOutboxStats } from './syncTypes';

export interface SyncDiagnostics {
  mode: 'unavailable' | 'ready' | 'signed-out' | 'error';
  isDesktopShell: boolean;
  isCloudConfigured: boolean;
  authenticated: boolean;
  authUserId: string | null;
  localCacheProfileId: string | null;
  localDeviceId: string | null;
  generatedAt: string | null;
  outbox: { pendingCount: number; deferredCount: number; failedCount: number; deadCount: number; oldestPendingAt: string | null };
  tableCounts: Record<string, number>;
  error: string | null;
}

export interface DiagnosticsDeps {
  commands: SyncCommands;
  cloud: SyncCloud;
  inShell: () => boolean;
  cloudConfigured: boolean;
}

export const SHELL_UNAVAILABLE = 'The desktop shell runtime is unavailable in this window.';

export function createSyncDiagnostics(deps: DiagnosticsDeps) {
  const defaults = (mode: SyncDiagnostics['mode'], error: string | null): SyncDiagnostics => ({
    mode,
    isDesktopShell: deps.inShell(),
    isCloudConfigured: deps.cloudConfigured,
    authenticated: false,
    authUserId: null,
    localCacheProfileId: null,
    localDeviceId: null,
    generatedAt: null,
    outbox: { pendingCount: 0, deferredCount: 0, failedCount: 0, deadCount: 0, oldestPendingAt: null },
    tableCounts: {},
    error,
  });

  async function getSyncDiagnostics(): Promise<SyncDiagnostics> {
    if (!deps.inShell()) return defaults('unavailable', SHELL_UNAVAILABLE);
    try {
      const user = deps.cloudConfigured ? await deps.cloud.readSession() : null;
      const snapshot = await deps.commands.snapshot();
      const stats = snapshot.outbox;
      return {
        ...defaults(user && deps.cloudConfigured ? 'ready' : 'signed-out', null),
        authenticated: user !== null,
        authUserId: user?.userId ?? null,
        localCacheProfileId: snapshot.localCacheProfileId,
        localDeviceId: snapshot.localDeviceId,
        generatedAt: snapshot.generated_at,
        outbox: {
          pendingCount: stats.pending_count,
          deferredCount: stats.deferred_count,
          failedCount: stats.failed_count,
          deadCount: stats.dead_count,
          oldestPendingAt: stats.oldest_pending_at,
        },
        tableCounts: Object.fromEntries(snapshot.tables.map((t) => [t.entity_type, t.rows.length])),
      };
    } catch (error) {
      return defaults('error', messageOf(error));
    }
  }

  async function getSyncOutboxStatus(): Promise<SyncOutboxStats | null> {
    if (!deps.inShell()) return null;
    try {
      return await deps.commands.outboxStatus();
    } catch {
      return null;
    }
  }

  return { getSyncDiagnostics, getSyncOutboxStatus };
}
