import { describe, expect, it, vi } from 'vitest';
import type { PulledRows } from './backgroundRestore';
import { runBlockingRestore, type BlockingRestoreDeps, type RestoreCard } from './blockingRestore';

// Time-outs that fire at once when asked to, so a hung step ends without waiting.
const clockOf = (fire: boolean) => ({ setTimeout: (fn: () => void) => (fire ? (queueMicrotask(fn), 1) : 1), clearTimeout: () => {} });

function deps(pulled: PulledRows | null | 'hang' | 'throw', over: Partial<BlockingRestoreDeps> = {}) {
  const cards: (RestoreCard | null)[] = [];
  const order: string[] = [];
  const log = { info: vi.fn(), warn: vi.fn(), warnFailure: vi.fn() };
  const d: BlockingRestoreDeps = {
    reason: 'post-auth-restore',
    pull: vi.fn(async (reason: string) => {
      order.push(`pull ${reason}`);
      if (pulled === 'throw') throw new Error('Load failed');
      if (pulled === 'hang') return new Promise<never>(() => {});
      return pulled;
    }),
    flush: vi.fn(async (reason: string) => order.push(`flush ${reason}`)),
    refreshTracking: vi.fn(async () => order.push('tracking')),
    refreshTotals: vi.fn(async () => order.push('totals')),
    setCard: (c) => cards.push(c),
    clock: clockOf(pulled === 'hang'),
    log,
    ...over,
  };
  return { d, cards, order, log };
}

const T = 'Restoring your data';

describe('the blocking cloud restore', () => {
  it.each([
    ['rows came back', { batches: [{ entity_type: 'project', applied_count: 2 }] }, 'Almost ready.'],
    ['only the profile came back', { batches: [{ entity_type: 'profile', applied_count: 1 }] }, 'Almost ready.'],
    ['nothing came back', { batches: [] }, 'Opening what is already on this device.'],
    ['the cloud was not reached', 'throw', 'Opening what is already on this device.'],
    ['the pull timed out', 'hang', 'Opening what is already on this device.'],
  ] as const)('%s: the card, the steps in order, the card gone', async (_name, pulled, second) => {
    const { d, cards, order } = deps(pulled as PulledRows | 'hang' | 'throw');
    await runBlockingRestore(d);
    expect(cards).toEqual([
      { title: T, detail: 'Bringing your projects and history from the cloud.', progress: 18 },
      { title: T, detail: second, progress: 84 },
      { title: T, detail: 'Almost ready.', progress: 100 },
      null,
    ]);
    expect(order.slice(0, 2)).toEqual(['pull post-auth-restore', 'flush startup-post-restore']);
    expect(order.slice(2).sort()).toEqual(['totals', 'tracking']);
  });

  it.each([
    ['rows came back', { batches: [{ entity_type: 'project', applied_count: 2 }] }],
    ['the cloud was not reached', 'throw'],
    ['the pull timed out', 'hang'],
  ] as const)('%s: the step after the pull runs before the flush', async (_name, pulled) => {
    const { d, order } = deps(pulled as PulledRows | 'hang' | 'throw');
    await runBlockingRestore({ ...d, afterPull: async () => void order.push('cloud profile read') });
    expect(order.slice(0, 3)).toEqual(['pull post-auth-restore', 'cloud profile read', 'flush startup-post-restore']);
  });

  it('names a timed-out step in its warning and goes on', async () => {
    const { d, log } = deps('hang');
    await runBlockingRestore(d);
    expect(log.warn).toHaveBeenCalledWith('[APP] Startup restore: cloud restore failed; continuing locally', expect.objectContaining({ message: 'cloud restore timed out after 10000ms' }));
  });

  it('a failure outside the steps says so, shows the local line at 100 and still removes the card', async () => {
    const { d, cards, log } = deps({ batches: [] });
    let calls = 0;
    const shown: (RestoreCard | null)[] = [];
    d.setCard = (c) => {
      shown.push(c);
      if (++calls === 2) throw new Error('render failed');
    };
    await runBlockingRestore(d);
    expect(cards).toEqual([]);
    expect(log.warnFailure).toHaveBeenCalledWith('[APP] Startup cloud restore failed; continuing from local SQLite:', expect.any(Error));
    expect(shown.slice(-2)).toEqual([{ title: T, detail: 'Opening what is already on this device.', progress: 100 }, null]);
  });
});
