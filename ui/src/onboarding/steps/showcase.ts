// The name step's showcase: four scenes in turn. The rotation pauses while the
// pointer is over it, the document is hidden or it is out of view, and keeps
// what was left of the current scene.
//
//   run ──pause──▶ paused (remaining kept) ──resume──▶ run (remaining from there)

export interface Scene {
  id: 'start' | 'follow' | 'away' | 'adds';
  title: string;
  emphasis: string;
  ms: number;
}

export const SHOWCASE_SCENES: readonly Scene[] = [
  { id: 'start', title: 'One click to', emphasis: 'start.', ms: 4_400 },
  { id: 'follow', title: 'It follows your', emphasis: 'work.', ms: 4_800 },
  { id: 'away', title: 'Knows when you', emphasis: 'step away.', ms: 5_600 },
  { id: 'adds', title: 'Every hour', emphasis: 'adds up.', ms: 4_600 },
];
export const SHOWCASE_FADE_MS = 700;

export interface Rotation {
  index: number;
  /** Time left of the current scene when it last ran. */
  remaining: number;
  /** When the current run began, or null while paused. */
  since: number | null;
}

export const startRotation = (now: number): Rotation => ({ index: 0, remaining: SHOWCASE_SCENES[0].ms, since: now });

export function pauseRotation(r: Rotation, now: number): Rotation {
  if (r.since === null) return r;
  return { ...r, remaining: Math.max(0, r.remaining - (now - r.since)), since: null };
}

export const resumeRotation = (r: Rotation, now: number): Rotation => (r.since === null ? { ...r, since: now } : r);

/** The rotation at `now`: scenes whose time is up give way to the next. */
export function advanceRotation(r: Rotation, now: number): Rotation {
  if (r.since === null) return r;
  let { index, remaining, since } = r;
  let spent = now - since;
  while (spent >= remaining) {
    spent -= remaining;
    since += remaining;
    index = (index + 1) % SHOWCASE_SCENES.length;
    remaining = SHOWCASE_SCENES[index].ms;
  }
  return { index, remaining, since };
}

/** Milliseconds until the current scene ends, or null while paused. */
export const untilNext = (r: Rotation, now: number) => (r.since === null ? null : Math.max(0, r.remaining - (now - r.since)));
