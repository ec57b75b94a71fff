// What the home page works out from today's records and live totals.
import type { SessionRecord } from '../../../kit/data/sessionRecord';
import { isRealProject, projectById, UNASSIGNED_ID } from '../../../kit/data/viewModels';
import { DEEP_MINUTES } from '../shared/productivity';

export const OTHER_PROJECTS_COLOUR = '#99958e';

export interface DonutSlice {
  id: string;
  name: string;
  colour: string;
  minutes: number;
  other?: boolean;
}

/** Whole-minute slices of at least a minute, largest first; past five, four and "Other projects". */
export function donutSlices(projectSeconds: Readonly<Record<string, number>>): DonutSlice[] {
  const byId = new Map<string, number>();
  for (const [id, seconds] of Object.entries(projectSeconds)) {
    const key = isRealProject(id) ? id : UNASSIGNED_ID;
    byId.set(key, (byId.get(key) ?? 0) + (Number(seconds) || 0));
  }
  const slices = [...byId]
    .map(([id, s]) => ({ id, minutes: Math.floor(s / 60) }))
    .filter((s) => s.minutes >= 1)
    .sort((a, b) => b.minutes - a.minutes)
    .map((s) => {
      const p = projectById(s.id);
      return { id: s.id, name: p.name, colour: p.color, minutes: s.minutes };
    });
  if (slices.length <= 5) return slices;
  const rest = slices.slice(4).reduce((sum, s) => sum + s.minutes, 0);
  return [...slices.slice(0, 4), { id: 'other', name: 'Other projects', colour: OTHER_PROJECTS_COLOUR, minutes: rest, other: true }];
}

export const DONUT_CIRCUMFERENCE = 427.257;

/** Each slice's arc and offset on the ring; gaps of 6 between several slices. */
export function donutArcs(slices: readonly DonutSlice[], circumference = DONUT_CIRCUMFERENCE, gap = 6, least = 0.5) {
  const total = slices.reduce((s, x) => s + x.minutes, 0);
  let offset = 0;
  return slices.map((s) => {
    const full = total > 0 ? (s.minutes / total) * circumference : 0;
    const arc = slices.length > 1 ? Math.max(least, full - gap) : full;
    const out = { ...s, arc, offset, share: total > 0 ? s.minutes / total : 0 };
    offset += full;
    return out;
  });
}

/** Today's sessions a person sees: live or at least a minute long. */
export function recentSessions(today: readonly SessionRecord[], limit = 3) {
  const visible = today.filter((r) => r.isLive || r.duration >= 1);
  const hidden = today.length - visible.length;
  const shown = [...visible].sort((a, b) => b.startMs - a.startMs).slice(0, limit);
  return { shown, visible: visible.length, hidden };
}

export function recentFooter(total: number, shown: number, visible: number, hidden: number): string {
  let text: string;
  if (total === 0) text = 'No sessions yet today';
  else if (visible === 0) text = 'No sessions of a minute yet';
  else if (visible > shown) text = `${shown} of ${visible} sessions`;
  else text = `${visible} ${visible === 1 ? 'session' : 'sessions'}`;
  return hidden > 0 ? `${text} · ${hidden} under a minute not shown` : text;
}

/** Focus sessions of today and the minutes in full focus blocks. */
export function focusSessions(today: readonly SessionRecord[]) {
  const counted = today.filter((r) => r.entryType !== 'break' && r.duration > 0 && r.active > 0 && (r.isLive || r.duration >= 1));
  const blockMinutes = counted.filter((r) => r.active >= DEEP_MINUTES).reduce((s, r) => s + r.active, 0);
  return { count: counted.length, blockMinutes };
}

/** 1h 5m 07s. */
/** "2h 5m 07s"; while counting up, hours and minutes are the real ones times the progress, rounded. */
export function heroClock(totalSeconds: number, progress = 1): string {
  const s = Math.max(0, Math.floor(totalSeconds));
  const h = Math.floor(s / 3600);
  const m = Math.floor((s % 3600) / 60);
  return `${Math.round(h * progress)}h ${Math.round(m * progress)}m ${String(s % 60).padStart(2, '0')}s`;
}

/** The live duration of a session, from its start instant, never below the stored one. */
export function liveMinutes(record: SessionRecord, nowMs: number): number {
  if (!record.isLive) return record.duration;
  return Math.max(record.duration, Math.max(0, (nowMs - record.startMs) / 60_000));
}

export function activeProjectCount(projectSeconds: Readonly<Record<string, number>>): number {
  return Object.entries(projectSeconds).filter(([id, s]) => isRealProject(id) && s >= 60).length;
}

/**
 * A breakdown tile's caption: its part's share of today's tracked seconds. The tiles show floored
 * minutes, but the share is of the seconds, so that 17 s of break in 14 m reads 2% as the reports
 * say, not the 0% of 0 whole minutes over 14.
 */
export function shareCaption(partSeconds: number, totalSeconds: number): string {
  return totalSeconds > 0 ? `${Math.round((Math.max(0, partSeconds) / totalSeconds) * 100)}% of tracked time` : 'Nothing tracked yet';
}
