// Minutes as a slot's card writes them: "<1m" for a sliver, else 45m or 1h 5m.
import { formatMinutesShort } from '../data/ranges';

export function formatSlotMinutes(minutes: number): string {
  return minutes > 0 && minutes < 0.5 ? '<1m' : formatMinutesShort(minutes);
}
