import { describe, expect, it, vi } from 'vitest';
import { runBackgroundRestore, startupStep, type BackgroundRestoreDeps, type PulledRows } from './backgroundRestore';

// Time-outs that fire at once when asked to, so a hung step ends without waiting.
function clockOf(fire: boolean) {
  return { setTimeout: (fn: () => void) => (fire ? (queueMicrotask(fn), 1) : 1), clearTimeout: () => {} };
}

function deps(pulled: PulledRows | null | 'hang' | 'throw', over: Partial<BackgroundRestoreDeps> = {}) {
  let t = 1_000;
  const log = { info: vi.fn(), warn: vi.fn() };
  const d: BackgroundRestoreDeps = {
    accountId: '49a0767b-ddd1-4a7b-b000-000000000000',
    reason: 'startup-restore',
    pull: vi.fn(async () => {
      if (pulled === 'throw') throw new Error('Load failed');
      if (pulled === 'hang') return new Promise<never>(() => {});
      return pulled;
    }),
    flush: vi.fn(async () => ({})),
    refreshTracking: vi.fn(async () => undefined),
    refreshTotals: vi.fn(async () => undefined),
    announce: vi.fn(),
    setPhase: vi.fn(),
    now: () => (t += 500),
    clock: clockOf(pulled === 'hang'),
    log,
    ...over,
  };
  return d;
}

describe('the background cloud restore', () => {
  it.each([
    ['rows outside the profile came back', { batches: [{ entity_type: 'time_entries', applied_count: 3, deleted_count: 1 }, { entity_type: 'profile', applied_count: 1 }] }, 4, true, ['profile', 'time-entries', 'projects']],
    ['only the profile came back', { batches: [{ entity_type: 'profile', applied_count: 1 }] }, 0, true, ['profile']],
    ['the cloud was not reached', 'throw', 0, false, []],
    ['the pull hung past its time-out', 'hang', 0, false, []],
  ] as const)('%s', async (_name, pulled, changes, reachedCloud, announced) => {
    const d = deps(pulled as PulledRows | null | 'hang' | 'throw');
    const done = await runBackgroundRestore(d);
    expect(d.pull).toHaveBeenCalledWith('startup-restore-background');
    expect(d.flush).toHaveBeenCalledWith('startup-post-restore');
    expect(done).toMatchObject({ phase: 'done', changes, reachedCloud });
    expect((d.announce as ReturnType<typeof vi.fn>).mock.calls.map((c) => c[0])).toEqual(announced);
    expect(d.refreshTracking).toHaveBeenCalledTimes(reachedCloud ? 1 : 0);
    expect((d.setPhase as ReturnType<typeof vi.fn>).mock.calls.map((c) => c[0].phase)).toEqual(['syncing', 'done']);
  });

  it('names each step in the log and says which failed', async () => {
    const log = { info: vi.fn(), warn: vi.fn() };
    const value = await startupStep('cloud restore', 10_000, async () => {
      throw new Error('boom');
    }, clockOf(false), log);
    expect(value).toBeNull();
    expect(log.info).toHaveBeenCalledWith('[APP] Startup restore: cloud restore started');
    expect(log.warn.mock.calls[0][0]).toBe('[APP] Startup restore: cloud restore failed; continuing locally');
    const late = await startupStep('post-restore sync flush', 6_000, () => new Promise(() => {}), clockOf(true), log);
    expect(late).toBeNull();
    expect(String(log.warn.mock.calls[1][1])).toContain('post-restore sync flush timed out after 6000ms');
  });
});
