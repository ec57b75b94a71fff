// The sync tab over the window's sync module: the module's two entry points
// are replaced so that a cycle can be held open and failed on purpose; the
// real engines run against the local cloud service in the desktop tests.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import type { CloudPullSummary, SyncDiagnostics } from '../../sync';

const base: SyncDiagnostics = {
  mode: 'ready', isDesktopShell: true, isCloudConfigured: true, authenticated: true, authUserId: 'acct-1234-5678', localCacheProfileId: 'prof-abcd',
  localDeviceId: 'dev', generatedAt: null, outbox: { pendingCount: 2, deferredCount: 0, failedCount: 0, deadCount: 0, oldestPendingAt: null },
  tableCounts: { project: 1, time_entry: 2 }, error: null,
};
const sync = {
  diag: base as SyncDiagnostics,
  reads: 0,
  cycle: null as null | { resolve: (s: CloudPullSummary | null) => void; reject: (e: unknown) => void },
  reasons: [] as string[],
};
vi.mock('../../sync', () => ({
  getSyncDiagnostics: async () => (sync.reads++, sync.diag),
  syncNow: (reason: string) => {
    sync.reasons.push(reason);
    return new Promise((resolve, reject) => (sync.cycle = { resolve, reject }));
  },
}));
const notices: unknown[][] = [];
vi.mock('../../kit/notices/notificationManager', () => ({ getNotificationManager: () => ({ showSimple: async (...a: unknown[]) => void notices.push(a) }) }));

const { SyncPanel } = await import('./SyncPanel');

const button = (name: string) => screen.getByRole('button', { name }) as HTMLButtonElement;
const flush = () => act(async () => {});

beforeEach(() => {
  sync.diag = base;
  sync.reads = 0;
  sync.cycle = null;
  sync.reasons = [];
  notices.length = 0;
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('the sync tab', () => {
  it('runs one push/pull cycle with the overlay reason, says so while running, then shows the pull and reads the status again', async () => {
    render(<SyncPanel everyMs={null} />);
    await flush();
    expect(screen.getByTestId('sync-mode').textContent).toBe('Signed in and ready for push/pull sync.');
    expect(screen.getByText('Pending outbox').nextSibling?.textContent).toBe('2');
    fireEvent.click(button('Run push/pull sync'));
    expect(screen.getByText('Running push/pull sync cycle...')).toBeTruthy();
    expect(button('Syncing...').disabled).toBe(true);
    expect(sync.reasons).toEqual(['debug-overlay']);
    const before = sync.reads;
    sync.diag = { ...base, outbox: { ...base.outbox, pendingCount: 0 } };
    await act(async () => sync.cycle!.resolve({ appliedCount: 3, skippedCount: 1, deletedCount: 0 } as CloudPullSummary));
    expect(screen.getByText('Pulled 3 changes, skipped 1, deleted 0.')).toBeTruthy();
    expect(sync.reads).toBe(before + 1);
    expect(screen.getByText('Pending outbox').nextSibling?.textContent).toBe('0');
    expect(notices).toEqual([['Sync Complete', 'Pulled 3 changes, skipped 1, deleted 0.', 'success']]);
    expect(button('Run push/pull sync').disabled).toBe(false);
  });

  it('a cycle without a pull, and a failing cycle, each say so in the tab and as a notification', async () => {
    render(<SyncPanel everyMs={null} />);
    await flush();
    fireEvent.click(button('Run push/pull sync'));
    await act(async () => sync.cycle!.resolve(null));
    expect(screen.getByText('Sync cycle finished. No cloud pull was needed.')).toBeTruthy();
    fireEvent.click(button('Run push/pull sync'));
    await act(async () => sync.cycle!.reject(new Error('cloud went away')));
    expect(screen.getByText('cloud went away')).toBeTruthy();
    expect(notices.at(-1)).toEqual(['Sync Failed', 'cloud went away', 'error']);
    expect(button('Run push/pull sync').disabled).toBe(false);
  });

  it.each<[Partial<SyncDiagnostics>, string, string | null]>([
    [{ mode: 'signed-out', authenticated: false, authUserId: null }, 'Sign in to run cloud sync.', null],
    [{ mode: 'error', error: 'Could not read Supabase session: expired' }, 'Sync status error.', 'Could not read Supabase session: expired'],
    [{ mode: 'unavailable', error: 'The desktop shell runtime is unavailable in this window.' }, 'Sync service unavailable in this runtime.', 'The desktop shell runtime is unavailable in this window.'],
  ])('outside ready (%o) the button stays off and the text says why', async (over, text, error) => {
    sync.diag = { ...base, ...over };
    render(<SyncPanel everyMs={null} />);
    await flush();
    expect(screen.getByTestId('sync-mode').textContent).toBe(text);
    expect(button('Run push/pull sync').disabled).toBe(true);
    if (error) expect(screen.getByRole('status').textContent).toBe(error);
    fireEvent.click(button('Run push/pull sync'));
    expect(sync.reasons).toEqual([]);
  });

  it('reads the status every five seconds only while shown unfolded, and at once on "Refresh status"', async () => {
    vi.useFakeTimers();
    const { rerender } = render(<SyncPanel everyMs={5000} />);
    await act(async () => {});
    expect(sync.reads).toBe(1);
    await act(async () => void vi.advanceTimersByTime(10_000));
    expect(sync.reads).toBe(3);
    rerender(<SyncPanel everyMs={null} />);
    await act(async () => {});
    const folded = sync.reads;
    await act(async () => void vi.advanceTimersByTime(20_000));
    expect(sync.reads).toBe(folded);
    fireEvent.click(button('Refresh status'));
    await act(async () => {});
    expect(sync.reads).toBe(folded + 1);
  });
});
