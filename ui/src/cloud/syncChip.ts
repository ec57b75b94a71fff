// The small "synced" chip under the tracker after a background cloud restore.
export const CHIP_SHOW_DELAY_MS = 700;
export const CHIP_HOLD_WITH_CHANGES_MS = 2600;
export const CHIP_HOLD_WITHOUT_CHANGES_MS = 1400;

export type SyncChipState =
  | { phase: 'idle' }
  | { phase: 'syncing'; startedAt: number }
  | { phase: 'done'; startedAt: number; finishedAt: number; changes: number; reachedCloud: boolean };

export interface SyncChipView {
  visible: boolean;
  tone: 'busy' | 'done';
  label: string;
}

interface PullBatch {
  entity_type?: string;
  applied_count?: number;
  deleted_count?: number;
}

/** Applied plus deleted rows of every batch but the profile's. */
export function countSyncedChanges(result: { batches?: PullBatch[] } | null | undefined): number {
  if (!result) return 0;
  return (result.batches ?? [])
    .filter((b) => b.entity_type !== 'profile')
    .reduce((sum, b) => sum + (b.applied_count ?? 0) + (b.deleted_count ?? 0), 0);
}

export function formatSyncedChanges(count: number): string {
  return `${count.toLocaleString('en-US')} ${count === 1 ? 'change' : 'changes'} synced`;
}

function hideAt(s: Extract<SyncChipState, { phase: 'done' }>): number | null {
  if (!s.reachedCloud) return null;
  if (s.changes > 0) return s.finishedAt + CHIP_HOLD_WITH_CHANGES_MS;
  if (s.finishedAt - s.startedAt >= CHIP_SHOW_DELAY_MS) return s.finishedAt + CHIP_HOLD_WITHOUT_CHANGES_MS;
  return null; // a quick, empty restore shows nothing
}

export function syncChipView(s: SyncChipState, now: number): SyncChipView | null {
  if (s.phase === 'idle') return null;
  if (s.phase === 'syncing') return { tone: 'busy', label: 'Syncing', visible: now - s.startedAt >= CHIP_SHOW_DELAY_MS };
  if (!s.reachedCloud) return { tone: 'busy', label: 'Syncing', visible: false };
  const hide = hideAt(s);
  const label = s.changes > 0 ? formatSyncedChanges(s.changes) : 'Up to date';
  return { tone: 'done', label, visible: hide !== null && now < hide };
}

/** The next moment the view changes, or null. */
export function nextSyncChipChange(s: SyncChipState, now: number): number | null {
  if (s.phase === 'syncing') {
    const at = s.startedAt + CHIP_SHOW_DELAY_MS;
    return at > now ? at : null;
  }
  if (s.phase === 'done') {
    const at = hideAt(s);
    return at !== null && at > now ? at : null;
  }
  return null;
}
