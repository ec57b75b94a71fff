import { afterEach, describe, expect, it, vi } from 'vitest';
import { emitTo, listenFrom } from '../../kit/shell';
import type { CloudPullSummary, SyncDiagnostics } from '../../sync';
import { installFakeBridge, type FakeBridge } from '../../testing/fakeBridge';
import { askTracker, serveSyncRequests, SYNC_ANSWER_EVENT, SYNC_REQUEST_EVENT } from './syncRelay';

const diagnostics = { mode: 'ready', tableCounts: { project: 2 } } as unknown as SyncDiagnostics;
const summary = { appliedCount: 1, skippedCount: 0, deletedCount: 0 } as CloudPullSummary;
const tick = () => new Promise((r) => setTimeout(r, 0));
let fake: FakeBridge;
afterEach(() => {
  fake.uninstall();
  vi.useRealTimers();
});

describe("the tracker window's side", () => {
  it("runs the dashboard's cycle with its reason and answers the sender with the summary and fresh diagnostics", async () => {
    fake = installFakeBridge('main');
    const syncNow = vi.fn(async () => summary);
    const getSyncDiagnostics = vi.fn(async () => diagnostics);
    await serveSyncRequests({ listenFrom, emitTo, syncNow, getSyncDiagnostics });
    fake.deliver(SYNC_REQUEST_EVENT, { id: 'r1', kind: 'sync', reason: 'debug-overlay' }, 'dashboard');
    fake.deliver(SYNC_REQUEST_EVENT, { id: 'r2', kind: 'diagnostics' }, 'dashboard');
    await tick();
    await tick();
    expect(syncNow.mock.calls).toEqual([['debug-overlay']]);
    expect(fake.emitted).toEqual(
      expect.arrayContaining([
        { target: 'dashboard', event: SYNC_ANSWER_EVENT, payload: { id: 'r2', ok: true, diagnostics } },
        { target: 'dashboard', event: SYNC_ANSWER_EVENT, payload: { id: 'r1', ok: true, diagnostics, summary } },
      ]),
    );
    expect(fake.emitted).toHaveLength(2);
  });

  it('takes requests from the dashboard window only, and answers a failure as its message', async () => {
    fake = installFakeBridge('main');
    const syncNow = vi.fn(async () => {
      throw new Error('snapshot failed');
    });
    await serveSyncRequests({ listenFrom, emitTo, syncNow, getSyncDiagnostics: async () => diagnostics });
    fake.deliver(SYNC_REQUEST_EVENT, { id: 'x', kind: 'sync', reason: 'debug-overlay' }, 'mini');
    fake.deliver(SYNC_REQUEST_EVENT, { id: 'y', kind: 'sync', reason: 'debug-overlay' }, null);
    fake.deliver(SYNC_REQUEST_EVENT, { id: 'z', kind: 'drop-tables' }, 'dashboard');
    await tick();
    expect(syncNow).not.toHaveBeenCalled();
    expect(fake.emitted).toEqual([]);
    fake.deliver(SYNC_REQUEST_EVENT, { id: 'w', kind: 'sync', reason: 'debug-overlay' }, 'dashboard');
    await tick();
    await tick();
    expect(fake.emitted).toEqual([{ target: 'dashboard', event: SYNC_ANSWER_EVENT, payload: { id: 'w', ok: false, error: 'snapshot failed' } }]);
  });
});

describe("the dashboard window's side", () => {
  const ask = (waitMs = 1000, kind: 'sync' | 'diagnostics' = 'sync') => askTracker({ listenFrom, emitTo, newId: () => 'id-1', waitMs }, kind === 'sync' ? { kind, reason: 'debug-overlay' } : { kind });

  it("sends the request to main and takes only main's answer to its own id", async () => {
    fake = installFakeBridge('dashboard');
    const answer = ask();
    await tick();
    expect(fake.emitted).toEqual([{ target: 'main', event: SYNC_REQUEST_EVENT, payload: { kind: 'sync', reason: 'debug-overlay', id: 'id-1' } }]);
    fake.deliver(SYNC_ANSWER_EVENT, { id: 'other', ok: true, diagnostics: {} }, 'main');
    fake.deliver(SYNC_ANSWER_EVENT, { id: 'id-1', ok: false, error: 'forged' }, 'mini');
    fake.deliver(SYNC_ANSWER_EVENT, { id: 'id-1', ok: true, diagnostics, summary }, 'main');
    await expect(answer).resolves.toEqual({ id: 'id-1', ok: true, diagnostics, summary });
    expect(fake.listenerCount(SYNC_ANSWER_EVENT)).toBe(0);
  });

  it("a refused cycle rejects with main's message; no answer rejects after the wait", async () => {
    fake = installFakeBridge('dashboard');
    const refused = ask();
    await tick();
    fake.deliver(SYNC_ANSWER_EVENT, { id: 'id-1', ok: false, error: 'snapshot failed' }, 'main');
    await expect(refused).rejects.toThrow('snapshot failed');
    vi.useFakeTimers();
    const silent = ask(10_000, 'diagnostics');
    const seen = expect(silent).rejects.toThrow('The tracker window did not answer.');
    await vi.advanceTimersByTimeAsync(10_000);
    await seen;
    expect(fake.listenerCount(SYNC_ANSWER_EVENT)).toBe(0);
  });
});
