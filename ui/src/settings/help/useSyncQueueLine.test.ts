import { afterEach, describe, expect, it } from 'vitest';
import { renderHook, waitFor } from '@testing-library/react';
import { installFakeBridge, type FakeBridge } from '../../testing/fakeBridge';
import { useSyncQueueLine } from './useSyncQueueLine';

const STATS = { pending_count: 3, deferred_count: 0, failed_count: 1, dead_count: 2, oldest_pending_at: null };

describe("the diagnostics fold's sync queue line", () => {
  let fake: FakeBridge | undefined;
  afterEach(() => {
    fake?.uninstall();
    fake = undefined;
  });

  it('asks nothing while the fold is shut, and the queue each time it opens', async () => {
    fake = installFakeBridge('dashboard');
    let stats: Record<string, unknown> = STATS;
    fake.handlers.set('get_sync_outbox_status', () => stats);
    const { result, rerender } = renderHook(({ open }) => useSyncQueueLine(open), { initialProps: { open: false } });
    expect(result.current).toBe('unavailable');
    expect(fake.calls).toEqual([]);

    rerender({ open: true });
    await waitFor(() => expect(result.current).toBe('3 pending · 1 retrying · 2 need attention'));

    stats = { ...STATS, pending_count: 0, dead_count: 0 };
    rerender({ open: false });
    rerender({ open: true });
    await waitFor(() => expect(result.current).toBe('0 pending · 1 retrying'));
    expect(fake.calls.map((c) => c.cmd)).toEqual(['get_sync_outbox_status', 'get_sync_outbox_status']);
  });

  it('reads "unavailable" again when a later opening cannot read the queue', async () => {
    fake = installFakeBridge('dashboard');
    let fails = false;
    fake.handlers.set('get_sync_outbox_status', () => {
      if (fails) throw new Error('database is locked');
      return STATS;
    });
    const { result, rerender } = renderHook(({ open }) => useSyncQueueLine(open), { initialProps: { open: true } });
    await waitFor(() => expect(result.current).toBe('3 pending · 1 retrying · 2 need attention'));

    fails = true;
    rerender({ open: false });
    rerender({ open: true });
    await waitFor(() => expect(result.current).toBe('unavailable'));
    expect(fake.calls).toHaveLength(2);
  });
});
