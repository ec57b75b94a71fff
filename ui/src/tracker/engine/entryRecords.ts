// The time entry rows the engine writes: a started entry, an entry closed by a
// stop, and an entry found open in the store closed at its last saved duration.
import type { TimeEntry } from '../../kit/data/records';
import { balanceEntryParts, toSafeNonNegativeInt, type EntryParts } from './accounting';
import { iso } from './clock';
import { errorMessage } from '../../kit/services/errorMessage';

export interface StopOptions {
  /** Close as of this time instead of now. */
  finalizeAtMs?: number;
  /** Drop up to this many idle seconds from the entry. */
  discardIdleSeconds?: number;
  /** When the user left; limits which application segments lose idle time. */
  discardIdleSinceMs?: number;
}

/** The store refused a second open entry. */
export const isOpenEntryConflict = (err: unknown) => {
  const message = errorMessage(err).toLowerCase();
  return message.includes('unique') || message.includes('constraint') || message.includes('idx_time_entries_active');
};

/** The running entry as the engine holds it right after the store created it. */
export function startedEntry(created: TimeEntry, startIso: string, templateId: string | null | undefined): TimeEntry {
  const entry: TimeEntry = {
    ...created,
    is_active: true,
    last_activity_at: startIso,
    productive_time: 0,
    idle_time: 0,
    break_time: 0,
    context_switches_count: 0,
  };
  if (templateId) entry.template_id = templateId;
  return entry;
}

/** An entry found open in the store, closed at its last saved duration (its start when it has none). */
export function storedEntryClosing(stored: TimeEntry, nowMs: number): { endIso: string; duration: number; parts: EntryParts } {
  const duration = toSafeNonNegativeInt(stored.duration ?? 0);
  const startMs = Date.parse(stored.start_time);
  const endIso = iso((Number.isFinite(startMs) ? startMs : nowMs) + duration * 1000);
  const parts = balanceEntryParts(
    { productive_time: stored.productive_time ?? 0, idle_time: stored.idle_time ?? 0, break_time: stored.break_time ?? 0 },
    duration,
    stored.entry_type === 'break',
  );
  return { endIso, duration, parts };
}

/**
 * What a stop writes for the running entry ending at `endMs`: its duration and
 * parts balanced against it, less the idle seconds the options discard (not
 * for a break, nor for a stop as of a given time), which also shorten it.
 */
export function stopFigures(entry: TimeEntry, session: EntryParts, endMs: number, options: StopOptions) {
  const parsedStart = Date.parse(entry.start_time);
  const startMs = Number.isFinite(parsedStart) ? parsedStart : endMs;
  const isBreak = entry.entry_type === 'break';
  let duration = toSafeNonNegativeInt((endMs - startMs) / 1000);
  const parts = balanceEntryParts(session, duration, isBreak);

  let discarded = 0;
  if ((options.discardIdleSeconds ?? 0) > 0 && !isBreak && options.finalizeAtMs === undefined) {
    discarded = Math.min(toSafeNonNegativeInt(options.discardIdleSeconds), parts.idle_time);
    if (discarded > 0) {
      parts.idle_time -= discarded;
      duration = parts.productive_time + parts.idle_time + parts.break_time;
    }
  }
  const endIso = iso(discarded > 0 ? startMs + duration * 1000 : endMs);
  return { duration, parts, discarded, endIso };
}
