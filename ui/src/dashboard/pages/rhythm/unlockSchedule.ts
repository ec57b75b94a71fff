// The tracked day, counted over all time, on which each card of the rhythm
// page opens.
export const UNLOCK_SCHEDULE = [
  { id: 'apps', day: 1, title: 'Most used apps' },
  { id: 'week', day: 1, title: 'Your week at a glance' },
  { id: 'hours', day: 2, title: 'Start and wrap-up' },
  { id: 'stretch', day: 3, title: 'Longest stretch' },
  { id: 'breaks', day: 4, title: 'Break rhythm' },
  { id: 'ritual', day: 5, title: 'Your first hour' },
  { id: 'context', day: 6, title: 'Context changes' },
  { id: 'portrait', day: 7, title: 'Your portrait name' },
  { id: 'peak', day: 7, title: 'Peak time' },
  { id: 'projects', day: 8, title: 'Your main project' },
  { id: 'weekday', day: 10, title: 'Busiest weekday' },
  { id: 'notes', day: 12, title: 'Notes you keep' },
  { id: 'guess', day: 14, title: 'Measured against your plan' },
] as const;

export type UnlockId = (typeof UNLOCK_SCHEDULE)[number]['id'];

export interface UnlockRow {
  id: UnlockId;
  day: number;
  title: string;
  unlocked: boolean;
  remaining: number;
  progress: number;
}

export function unlockProgress(count: number, { hasGuess = false } = {}): UnlockRow[] {
  return UNLOCK_SCHEDULE.filter((r) => hasGuess || r.id !== 'guess').map((r) => ({
    ...r,
    unlocked: count >= r.day,
    remaining: Math.max(0, r.day - count),
    progress: Math.min(1, count / r.day),
  }));
}

export const nextUnlock = (rows: readonly UnlockRow[]) => rows.find((r) => !r.unlocked) ?? null;

export const remainingText = (n: number) => (n === 1 ? 'Unlocks after 1 more tracked day' : `Unlocks in ${n} tracked days`);
