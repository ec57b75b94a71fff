// The tracking provider's clock: while tracking, the time its live counters
// are drawn at, with the held input shown on each step.
import { useEffect, useRef, useState } from 'react';
import { onEverySecond } from '../engine/secondBeat';
import { watchFocusDue } from '../focus/focusLifecycle';
import { isPageHidden, watchPageVisibility } from '../pageVisibility';

// Shown, the tick sets one timer for the moment what the window draws next changes (a counter's
// second turning), not a timer on a fixed beat: a step that would render nothing is never taken.
// What changes is shown within this long: counters turning this close together are drawn in one
// step, and input held while tracking is shown this soon when the clock moves nothing sooner.
export const HELD_INPUT_MS = 250;

/**
 * When a shown window steps next, from `from`: at the face's next change, or at the last of the
 * changes that follow it within `HELD_INPUT_MS`, so that they are drawn in one render.
 */
export function nextShownStep(face: FaceAt, drawn: string, from: number): number {
  const first = nextFaceChange(face, drawn, from);
  const end = first + HELD_INPUT_MS - 1;
  const last = face(end);
  if (face(first) === last) return first;
  // The counters only move on: the earliest moment the face reads as it will at the window's end.
  let before = first;
  let at = end;
  while (at - before > 1) {
    const mid = Math.floor((before + at) / 2);
    if (face(mid) === last) at = mid;
    else before = mid;
  }
  return at;
}
// Hidden, the tick renders only when what runs on while no one looks (focus
// sessions, check-ins, goal milestones) would read something new of the clock
// (`hiddenFaceAt`: about once a minute), and sets one timer for that moment
// rather than looking each second; the popup's view is held still
// (FrozenWhileHidden) and the snapshot for the other windows is computed from
// the anchors, not from renders. Input held meanwhile is shown with that render,
// or at once when the window is shown. Without `hiddenFaceAt` the hidden tick
// rides the window's beat.
// The widget shows minutes and takes the tracker window's snapshot every second; hidden, it
// has no tick.
const WIDGET_TICK_MS = 5_000;

/**
 * What a window would show at a moment, as a key: the tick advances on every
 * step, but a step whose key equals the one drawn renders nothing (the counters
 * move once a second, each on its own phase, so most steps change nothing).
 */
export type FaceAt = (ms: number) => string;

/** How far ahead a hidden tick looks for the moment its face changes; none by then, it looks again. */
export const HIDDEN_LOOK_AHEAD_MS = 61_000;

/**
 * The first moment at or after `from` when `face` reads otherwise than `drawn`: looked for second
 * by second up to `limit`, then to the millisecond. `from + limit` when it reads the same until then.
 */
export function nextFaceChange(face: FaceAt, drawn: string, from: number, limit = HIDDEN_LOOK_AHEAD_MS): number {
  if (face(from) !== drawn) return from;
  let same = from;
  let changed: number | null = null;
  for (let t = from + 1_000; t <= from + limit; t += 1_000) {
    if (face(t) !== drawn) {
      changed = t;
      break;
    }
    same = t;
  }
  if (changed === null) return from + limit;
  while (changed - same > 1) {
    const mid = Math.floor((same + changed) / 2);
    if (face(mid) !== drawn) changed = mid;
    else same = mid;
  }
  return changed;
}

/** How long after a snapshot from the tracker window a window led by them takes no step of its own. */
export const SNAPSHOT_LEADS_MS = 1_500;

/**
 * The time of the last snapshot drawn in a window led by them, and a watch told of each one as it
 * is drawn: the tick then plans the end of its lead again at once, so that while the snapshots come
 * (one a second, none of them rendering the provider) no timer of its own goes off to find them
 * still coming.
 */
export interface SnapshotLead {
  current: number;
  watch?: (snapshotDrawn: () => void) => () => void;
}

/** A lead that tells its watchers of each snapshot as `drawn` records it. */
export function createSnapshotLead(): SnapshotLead & { drawn(atMs: number): void } {
  const watchers = new Set<() => void>();
  return {
    current: 0,
    drawn(atMs) {
      this.current = atMs;
      for (const watcher of [...watchers]) watcher();
    },
    watch(watcher) {
      watchers.add(watcher);
      return () => void watchers.delete(watcher);
    },
  };
}

/**
 * `ledBy`: for a window whose face the tracker window's snapshots move, the time of the last
 * one drawn (and, with a watch, each one told as it is drawn); while they come (one a second)
 * its own steps only show held input, and its next step of its own waits for the snapshots to stop.
 * `hiddenFaceAt`: what the window's own work reads of the clock while it is hidden; a hidden
 * step renders only when it changes (or held input is shown). Without it, hidden steps follow
 * `faceAt`.
 * `watchHeld`: tells the tick when input starts being held (see activityBuffer.ts), so a shown
 * window shows it within `HELD_INPUT_MS`.
 */
export function useTrackerTick(
  isTracking: boolean,
  flushActivity: () => boolean,
  role: string,
  faceAt: FaceAt,
  ledBy?: SnapshotLead,
  hiddenFaceAt?: FaceAt,
  watchHeld?: (wake: () => void) => () => void,
): number {
  const [tick, setTick] = useState(() => Date.now());
  const drawn = useRef(tick);
  drawn.current = tick;
  // Plans the next step again (a render moved what the face reads, or a snapshot came).
  const replan = useRef<(() => void) | null>(null);
  useEffect(() => {
    if (!isTracking) {
      flushActivity();
      setTick(Date.now());
      return;
    }
    let timer: ReturnType<typeof setInterval> | undefined;
    let planned: ReturnType<typeof setTimeout> | undefined;
    let plannedAt = Infinity;
    // When held input is due to be shown (Infinity: none held).
    let heldDue = Infinity;
    let leaveBeat: (() => void) | undefined;
    let watches: (() => void)[] = [];
    let face = faceAt;
    const draw = (now: number) => {
      drawn.current = now;
      setTick(now);
    };
    const leads = (now: number) => ledBy !== undefined && now - ledBy.current < SNAPSHOT_LEADS_MS;
    const step = (always: boolean) => {
      // Input shown with the step is drawn at the step's time, so the countdown it restarts reads from now.
      const held = flushActivity();
      heldDue = Infinity;
      const now = Date.now();
      if (!always && leads(now)) {
        if (held) draw(now);
        return;
      }
      if (always || held || face(now) !== face(drawn.current)) draw(now);
    };
    const onStep = () => step(false);
    const stepAt = (at: number, now: number, next: () => void) => {
      if (planned !== undefined) clearTimeout(planned);
      plannedAt = at;
      planned = setTimeout(() => {
        planned = undefined;
        plannedAt = Infinity;
        step(false);
        next();
      }, at - now);
    };
    // Hidden: the moment the work's face changes.
    const plan = () => {
      const now = Date.now();
      stepAt(nextFaceChange(face, face(drawn.current), now), now, plan);
    };
    // Shown: the moment the drawn face changes; led by snapshots, the moment they would have stopped.
    const planShown = () => {
      const now = Date.now();
      const lapse = ledBy ? ledBy.current + SNAPSHOT_LEADS_MS : 0;
      const at = lapse > now ? lapse : nextShownStep(face, face(drawn.current), now);
      stepAt(Math.min(at, heldDue), now, planShown);
    };
    const wake = () => {
      heldDue = Math.min(heldDue, Date.now() + HELD_INPUT_MS);
      if (plannedAt > heldDue) planShown();
    };
    const disarm = () => {
      if (timer) clearInterval(timer);
      if (planned !== undefined) clearTimeout(planned);
      leaveBeat?.();
      watches.forEach((release) => release());
      timer = planned = leaveBeat = undefined;
      plannedAt = heldDue = Infinity;
      watches = [];
      replan.current = null;
    };
    const arm = () => {
      disarm();
      const hidden = isPageHidden();
      // A hidden widget (switched off) draws nothing and runs nothing on the tick: it rests until shown.
      // So does a hidden window led by snapshots (the dashboard): it holds the last one and takes it
      // in when shown, and nothing of it reads the clock meanwhile.
      if (hidden && (role === 'mini' || ledBy)) return;
      face = hidden ? (hiddenFaceAt ?? faceAt) : faceAt;
      if (hidden && hiddenFaceAt) {
        // One timer for the moment the face changes, planned again when what it reads moves.
        watches = [watchFocusDue(plan)];
        replan.current = plan;
      } else if (hidden) leaveBeat = onEverySecond(onStep);
      else if (role === 'mini') timer = setInterval(onStep, WIDGET_TICK_MS);
      else {
        if (watchHeld) watches = [watchHeld(wake)];
        if (ledBy?.watch) watches.push(ledBy.watch(planShown));
        replan.current = planShown;
      }
      // Shown again, the view renders at once with the true time.
      if (!hidden) step(true);
      replan.current?.();
    };
    arm();
    const release = watchPageVisibility(arm);
    return () => {
      disarm();
      release();
    };
  }, [isTracking, flushActivity, role, faceAt, ledBy, hiddenFaceAt, watchHeld]);
  // A render moves what the face reads (the anchors, the goal, the focus session's figures, a snapshot).
  useEffect(() => replan.current?.());
  return tick;
}
