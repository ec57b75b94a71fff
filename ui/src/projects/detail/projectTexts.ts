// The texts of the project page's archive and delete dialogs and its menu, from what is known of
// the project's hours and tracking.
import { formatMinutesShort } from '../../kit/data/ranges';

export interface HoursState {
  loaded: boolean;
  allTimeSeconds: number;
  hasTime: boolean;
}

export const stopOrSwitch = (error: unknown) => /Stop or switch/.test(error instanceof Error ? error.message : String(error ?? ''));

export function archiveText(h: HoursState): string {
  if (!h.loaded) return 'Counting its hours…';
  if (h.hasTime) return `It has ${formatMinutesShort(h.allTimeSeconds / 60)} tracked. Archiving hides it from pickers and keeps every record, so reports keep their hours. You can restore it any time.`;
  return 'It has no tracked time. Archiving hides it from pickers; you can restore it any time.';
}

export function deleteText(h: HoursState, archived: boolean): string {
  if (!h.loaded) return 'Counting its hours…';
  if (!h.hasTime) return 'It has no tracked time, so nothing else changes. This cannot be undone.';
  return `Its ${formatMinutesShort(h.allTimeSeconds / 60)} stay in your totals as Unassigned and stop counting as billable. This cannot be undone.${archived ? '' : ' Archiving keeps the project and every hour on it.'}`;
}

export const deletedText = (name: string, moved: { moved_entries: number; moved_seconds: number }) =>
  moved.moved_entries ? `${name} deleted. ${formatMinutesShort(moved.moved_seconds / 60)} moved to Unassigned.` : `${name} deleted.`;
