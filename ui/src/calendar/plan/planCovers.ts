// How much of a plan item the tracked sessions filled: the overlap with
// sessions of its project (of any project when it has none), the tracked time
// outside it, and whether it was missed.
import { UNASSIGNED_ID } from '../../kit/data/viewModels';

export interface Cover {
  startMs: number;
  endMs: number;
  projectId: string;
  label?: string;
  noted?: boolean;
  notes?: { atMs: number; text: string }[];
}

export interface CoverFacts {
  trackedMinutes: number;
  overMinutes: number;
  plannedMinutes: number;
  covered: boolean;
  missed: boolean;
}

export function coverFacts(item: { startTime: string; endTime: string; projectId: string | null }, covers: readonly Cover[], nowMs: number): CoverFacts {
  const a = Date.parse(item.startTime);
  const b = Date.parse(item.endTime);
  const touching = covers.filter((c) => c.startMs < b && c.endMs > a);
  const own = item.projectId && item.projectId !== UNASSIGNED_ID ? touching.filter((c) => c.projectId === item.projectId) : touching;
  // Overlapping sessions count once: their spans are merged first.
  const merged: { startMs: number; endMs: number }[] = [];
  for (const c of [...own].sort((x, y) => x.startMs - y.startMs)) {
    const last = merged[merged.length - 1];
    if (last && c.startMs <= last.endMs) last.endMs = Math.max(last.endMs, c.endMs);
    else merged.push({ startMs: c.startMs, endMs: c.endMs });
  }
  let tracked = 0;
  let over = 0;
  for (const c of merged) {
    tracked += Math.max(0, Math.min(b, c.endMs) - Math.max(a, c.startMs));
    over += Math.max(0, Math.min(c.endMs, a) - c.startMs) + Math.max(0, c.endMs - Math.max(c.startMs, b));
  }
  const covered = touching.length > 0;
  return { trackedMinutes: tracked / 60_000, overMinutes: over / 60_000, plannedMinutes: Math.max(0, b - a) / 60_000, covered, missed: !covered && b < nowMs };
}

/** Share of the planned time that was tracked, at most 1. */
export const fillShare = (f: CoverFacts) => (f.plannedMinutes > 0 ? Math.min(1, f.trackedMinutes / f.plannedMinutes) : 0);
