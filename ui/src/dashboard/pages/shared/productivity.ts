// The concept productivity score every page shows: per day
// round(0.4 × goal share + 0.35 × sustained share + 0.25 × work-app share).
import type { SessionRecord } from '../../../kit/data/sessionRecord';

export const DEEP_MINUTES = 45;
const BROWSER_WORDS = new Set(['chrome', 'chromium', 'msedge', 'edge', 'firefox', 'safari', 'brave', 'opera', 'vivaldi', 'arc']);

const words = (text: string) => text.toLowerCase().split(/[^\p{L}\p{N}]+/u).filter(Boolean);

/** Whole words only: "google-chrome" and "firefox-esr" are browsers, "Research" and "Archicad" are not. */
export function isBrowser(app: { id?: string | null; name?: string | null }): boolean {
  return [...words(app.id ?? ''), ...words(app.name ?? '')].some((w) => BROWSER_WORDS.has(w));
}

/** Goal minutes from goal hours; a goal of 0 or less (or none) is 8 hours. */
export function goalMinutesOf(goalHours: number | null | undefined): number {
  const m = Number(goalHours) * 60;
  return Number.isFinite(m) && m > 0 ? m : 480;
}

export interface DayScore {
  total: number;
  active: number;
  goal: number;
  sustained: number;
  work: number;
  score: number | null;
}

export function dayScore(records: readonly SessionRecord[], goalMinutes: number): DayScore {
  const goal = goalMinutes > 0 ? goalMinutes : 480;
  let total = 0;
  let active = 0;
  let deep = 0;
  let weighted = 0;
  for (const r of records) {
    total += r.duration;
    active += r.active;
    if (r.active >= DEEP_MINUTES) deep += r.active;
    for (const a of r.apps) weighted += a.minutes * (isBrowser(a) ? 0.5 : 1);
  }
  const goalShare = Math.min(100, (total / goal) * 100);
  const sustained = active > 0 ? (deep / active) * 100 : 0;
  const work = active > 0 ? Math.min(100, (weighted / active) * 100) : 0;
  const score = total > 0 ? Math.round(0.4 * goalShare + 0.35 * sustained + 0.25 * work) : null;
  return { total, active, goal: goalShare, sustained, work, score };
}
