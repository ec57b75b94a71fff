import { describe, expect, it, vi } from 'vitest';
import { countSyncedChanges, formatSyncedChanges, nextSyncChipChange, syncChipView, type SyncChipState } from './syncChip';
import { dashboardReadyLatch } from './dashboardReady';

const done = (ms: number, changes: number, reachedCloud = true): SyncChipState => ({
  phase: 'done',
  startedAt: 0,
  finishedAt: ms,
  changes,
  reachedCloud,
});

describe('sync chip', () => {
  it.each([
    ['idle', { phase: 'idle' } as SyncChipState, 0, null],
    ['syncing, early', { phase: 'syncing', startedAt: 0 } as SyncChipState, 699, { tone: 'busy', label: 'Syncing', visible: false }],
    ['syncing, shown', { phase: 'syncing', startedAt: 0 } as SyncChipState, 700, { tone: 'busy', label: 'Syncing', visible: true }],
    ['quick empty restore', done(500, 0), 600, { tone: 'done', label: 'Up to date', visible: false }],
    ['slow empty restore', done(900, 0), 900 + 1399, { tone: 'done', label: 'Up to date', visible: true }],
    ['slow empty restore, later', done(900, 0), 900 + 1400, { tone: 'done', label: 'Up to date', visible: false }],
    ['one change', done(100, 1), 100 + 2599, { tone: 'done', label: '1 change synced', visible: true }],
    ['one change, later', done(100, 1), 100 + 2600, { tone: 'done', label: '1 change synced', visible: false }],
    ['cloud not reached', done(900, 0, false), 1000, { tone: 'busy', label: 'Syncing', visible: false }],
  ])('%s', (_l, state, now, view) => {
    expect(syncChipView(state, now)).toEqual(view);
  });

  it('says when the view changes next', () => {
    expect(nextSyncChipChange({ phase: 'syncing', startedAt: 10 }, 100)).toBe(710);
    expect(nextSyncChipChange({ phase: 'syncing', startedAt: 10 }, 800)).toBeNull();
    expect(nextSyncChipChange(done(900, 0), 1000)).toBe(2300);
    expect(nextSyncChipChange(done(500, 0), 600)).toBeNull();
    expect(nextSyncChipChange({ phase: 'idle' }, 0)).toBeNull();
  });

  it('counts applied and deleted rows, never the profile', () => {
    expect(countSyncedChanges(null)).toBe(0);
    expect(
      countSyncedChanges({
        batches: [
          { entity_type: 'profile', applied_count: 5 },
          { entity_type: 'projects', applied_count: 2, deleted_count: 1 },
          { entity_type: 'time_entries', applied_count: 1200 },
        ],
      }),
    ).toBe(1203);
    expect(formatSyncedChanges(1203)).toBe('1,203 changes synced');
    expect(formatSyncedChanges(0)).toBe('0 changes synced');
  });
});

describe('dashboard ready latch', () => {
  it('shows once both halves arrived, or at the deadline, and never after cancel', () => {
    const show = vi.fn();
    const a = dashboardReadyLatch(show);
    a.ready();
    expect(show).not.toHaveBeenCalled();
    a.layoutDone();
    a.deadline();
    expect(show).toHaveBeenCalledTimes(1);
    expect(a.pending).toBe(false);

    const late = vi.fn();
    const b = dashboardReadyLatch(late);
    b.deadline();
    expect(late).toHaveBeenCalledTimes(1);

    const never = vi.fn();
    const c = dashboardReadyLatch(never);
    c.cancel();
    c.layoutDone();
    c.ready();
    expect(never).not.toHaveBeenCalled();
    expect(c.pending).toBe(false);
  });
});
