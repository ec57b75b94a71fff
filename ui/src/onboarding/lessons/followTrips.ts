// The follow lesson's trips: time spent away from the window while the
// practice runs, read once a second from the foreground app.
//
//   left ─ A ─ A ─ B ─ (vantory) ─ A ─ back
//   visits: A [left..B), B [B..vantory), A [A..back)

import { normalizeAppName } from '../../tracker/appNames';

export const TRIP_SAMPLE_MS = 1_000;
export const TRIP_MIN_MS = 2_000;
export const ANOTHER_APP = 'Another app';
export const CAUGHT_SHOWN = 4;

// The program itself, the lock and log-on screens and the system's own shells are no app to follow.
const IGNORED = new Set(['', 'unknown', 'vantory', 'window server', 'dock', 'loginwindow', 'lockapp', 'logonui']);

/** The app a sample names: its friendly name, or null for an ignored one. */
export function sampleApp(raw: string | null | undefined): string | null {
  const name = (raw ?? '').trim();
  if (IGNORED.has(name.toLowerCase()) || IGNORED.has(name.replace(/\.exe$/i, '').toLowerCase())) return null;
  return normalizeAppName(name) || null;
}

export interface Visit {
  app: string;
  ms: number;
}

interface Sample {
  at: number;
  app: string | null;
}

export interface Trip {
  leftAt: number;
  samples: Sample[];
  /** Some sample carried a name, even an ignored one. */
  sawName: boolean;
}

export const startTrip = (at: number): Trip => ({ leftAt: at, samples: [], sawName: false });

export function addSample(trip: Trip, at: number, raw: string | null | undefined): Trip {
  const named = (raw ?? '').trim() !== '';
  return { ...trip, samples: [...trip.samples, { at, app: named ? sampleApp(raw) : null }], sawName: trip.sawName || named };
}

/**
 * The visits of a finished trip, or null when it was too short to count. A
 * trip that read no name at all is one visit of "Another app"; one that saw
 * only ignored apps gives none.
 */
export function endTrip(trip: Trip, at: number): Visit[] | null {
  const length = at - trip.leftAt;
  if (length < TRIP_MIN_MS) return null;
  const visits: Visit[] = [];
  let open: { app: string | null; from: number } | null = null;
  const close = (until: number) => {
    if (!open?.app) return;
    const ms = Math.max(0, until - open.from);
    const last = visits[visits.length - 1];
    if (last && last.app === open.app) last.ms += ms;
    else visits.push({ app: open.app, ms });
  };
  for (const s of trip.samples) {
    if (open && open.app === s.app) continue;
    close(s.at);
    open = { app: s.app, from: open ? s.at : trip.leftAt };
  }
  close(at);
  if (!visits.length && !trip.sawName) return [{ app: ANOTHER_APP, ms: length }];
  return visits;
}

/** What was caught so far: one line per app, the latest visited last. */
export function addCaught(caught: Visit[], visits: Visit[]): Visit[] {
  let out = caught;
  for (const v of visits) {
    const before = out.find((c) => c.app === v.app);
    out = [...out.filter((c) => c.app !== v.app), { app: v.app, ms: (before?.ms ?? 0) + v.ms }];
  }
  return out;
}

export const shownCaught = (caught: Visit[]) => caught.slice(-CAUGHT_SHOWN).reverse();

/** A trip's whole seconds, floored as its visits' m:ss are, so "away 42s" stands beside "0:42". */
export const tripSeconds = (trip: Pick<Trip, 'leftAt'>, at: number) => Math.max(0, Math.floor((at - trip.leftAt) / 1000));

/** m:ss, or h:mm:ss from an hour on. */
export function caughtDuration(ms: number): string {
  const total = Math.max(0, Math.floor(ms / 1000));
  const h = Math.floor(total / 3600);
  const m = Math.floor((total % 3600) / 60);
  const s = String(total % 60).padStart(2, '0');
  return h > 0 ? `${h}:${String(m).padStart(2, '0')}:${s}` : `${m}:${s}`;
}

/** The five apps of the "try it here" dock. */
export const TRY_HERE_APPS = ['Visual Studio Code', 'Figma', 'Google Chrome', 'Slack', 'Notion'] as const;
export const tryHereLabel = (name: string) => (name === 'Visual Studio Code' ? 'VS Code' : name === 'Google Chrome' ? 'Chrome' : name);
