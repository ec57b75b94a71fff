// The tracker window's sync schedule as a part of its own: it draws nothing, so
// its code (the sync engines with it) comes after the window's first frame.
import { useSyncSchedule } from '../../sync/useSyncSchedule';

export function SyncSchedule({ active, userId }: { active: boolean; userId: string | null }) {
  useSyncSchedule({ active, userId });
  return null;
}
