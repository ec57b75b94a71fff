import { describe, expect, it } from 'vitest';
import type { CloudPullSummary, SyncDiagnostics } from '../../sync';
import { canRunSync, syncCycleMessage, syncModeText, syncStatusRows } from './syncStatus';

const diagnostics = (over: Partial<SyncDiagnostics> = {}): SyncDiagnostics => ({
  mode: 'ready',
  isDesktopShell: true,
  isCloudConfigured: true,
  authenticated: true,
  authUserId: 'acct-1234-5678',
  localCacheProfileId: 'prof-abcd-efgh',
  localDeviceId: 'dev',
  generatedAt: '2026-12-16T10:00:00Z',
  outbox: { pendingCount: 3, deferredCount: 1, failedCount: 2, deadCount: 1, oldestPendingAt: '2026-12-16T09:00:00Z' },
  tableCounts: { project: 4, time_entry: 17, focus_template: 2 },
  error: null,
  ...over,
});

describe('the sync tab', () => {
  it.each([
    ['ready', 'Signed in and ready for push/pull sync.'],
    ['signed-out', 'Sign in to run cloud sync.'],
    ['error', 'Sync status error.'],
    ['unavailable', 'Sync service unavailable in this runtime.'],
    [undefined, 'Sync service unavailable in this runtime.'],
  ])('mode %s reads %j', (mode, text) => expect(syncModeText(mode)).toBe(text));

  it('shows the counters, short ids and the row counts of projects and time entries', () => {
    const rows = Object.fromEntries(syncStatusRows(diagnostics()));
    expect(rows).toEqual({
      Mode: 'ready',
      'Pending outbox': '3',
      'Failed outbox': '2',
      'Dead-lettered': '1',
      'Oldest pending': new Date('2026-12-16T09:00:00Z').toLocaleString(),
      'Profile DB': 'prof-abc',
      'Cloud auth': 'acct-123',
      Projects: '4',
      'Time entries': '17',
    });
  });

  it('before the first read and without ids or tables it shows unknown, zeros, None and N/A', () => {
    expect(syncStatusRows(null)).toEqual([
      ['Mode', 'unknown'], ['Pending outbox', '0'], ['Failed outbox', '0'], ['Dead-lettered', '0'], ['Oldest pending', 'None'],
      ['Profile DB', 'N/A'], ['Cloud auth', 'N/A'], ['Projects', '0'], ['Time entries', '0'],
    ]);
    const signedOut = Object.fromEntries(syncStatusRows(diagnostics({ mode: 'signed-out', authUserId: null, tableCounts: {}, outbox: { pendingCount: 0, deferredCount: 0, failedCount: 0, deadCount: 0, oldestPendingAt: null } })));
    expect([signedOut['Cloud auth'], signedOut['Profile DB'], signedOut['Oldest pending'], signedOut.Projects]).toEqual(['N/A', 'prof-abc', 'None', '0']);
  });

  it("says what the pull did, or that none was needed", () => {
    const summary = { appliedCount: 5, skippedCount: 2, deletedCount: 1 } as CloudPullSummary;
    expect(syncCycleMessage(summary)).toBe('Pulled 5 changes, skipped 2, deleted 1.');
    expect(syncCycleMessage(null)).toBe('Sync cycle finished. No cloud pull was needed.');
  });

  it.each<[Partial<SyncDiagnostics> | null, boolean, boolean]>([
    [{}, false, true],
    [{}, true, false],
    [{ mode: 'signed-out' }, false, false],
    [{ mode: 'error' }, false, false],
    [null, false, false],
  ])('runs only when ready and idle: %o running=%s', (over, running, ok) => expect(canRunSync(over ? diagnostics(over) : null, running)).toBe(ok));
});
