// What the dashboard window's provider holds of the tracker window's snapshots, outside React
// state. A snapshot comes each second and mostly moves only the seconds (the totals, the entry's
// time, the last input, a focus session's clock): those are written here and told to the live
// readers at once, in the same task, so they reach the dashboard's stores in one commit without a
// render of the provider. Only a change its context readers show (tracking on or off, the entry,
// the status, a break, the focus session's phase, the microphone's hold) renders the provider.
import type { Dispatch, SetStateAction } from 'react';
import type { RecentActivityEvent } from '../trackingContext';
import { EMPTY_VIEW, type TrackerView } from './trackerView';

export interface Followed {
  view: TrackerView;
  focusSessionInfo: unknown;
  micHeldAt: number;
  idleAnchorAt: number;
  lastActivityTime: number;
  recentActivityEvents: RecentActivityEvent[];
  /** The time the counters are drawn at: the last snapshot's (see snapshotTime). */
  drawnAt: number;
}

// An entry's fields that move while it runs; the rest say which entry it is and how it runs.
const MOVING_ENTRY_FIELDS: ReadonlySet<string> = new Set([
  'productive_time',
  'idle_time',
  'break_time',
  'last_activity_at',
  'updated_at',
  'context_switches_count',
]);
// A focus session's figures that move with its clock; the rest are its template and phase.
const MOVING_FOCUS_FIELDS: ReadonlySet<string> = new Set([
  'sessionSeconds',
  'totalSeconds',
  'focusElapsedSeconds',
  'breakElapsedSeconds',
  'blockCountdownSeconds',
  'progress',
]);

function without(value: unknown, moving: ReadonlySet<string>): unknown {
  if (!value || typeof value !== 'object') return value ?? null;
  const out: Record<string, unknown> = {};
  for (const [k, v] of Object.entries(value)) if (!moving.has(k)) out[k] = v;
  return out;
}

/** What of the followed state the provider's context readers show, as a key: a change of it renders the provider. */
export function steadyKeyOf(f: Followed): string {
  const v = f.view;
  return JSON.stringify([
    v.isTracking,
    v.activityStatus,
    v.templateBreakActive,
    without(v.currentEntry, MOVING_ENTRY_FIELDS),
    without(f.focusSessionInfo, MOVING_FOCUS_FIELDS),
    f.micHeldAt > 0,
  ]);
}

type ViewSetter<K extends keyof TrackerView> = Dispatch<SetStateAction<TrackerView[K]>>;

export interface FollowedTracking {
  get(): Followed;
  /** Bumped by every change. */
  version(): number;
  /** The steady key of the state, as of the last change told. */
  steadyKey(): string;
  /** Told when the steady key changes (the provider renders). */
  subscribeSteady(listener: () => void): () => void;
  /** Told when only the moving figures changed (the live readers read them). */
  subscribeMoving(listener: () => void): () => void;
  /** Replaces the whole state (a profile switch). */
  reset(view: TrackerView): void;
  setters: {
    setCurrentEntry: ViewSetter<'currentEntry'>;
    setIsTracking: ViewSetter<'isTracking'>;
    setActivityStatus: ViewSetter<'activityStatus'>;
    setEngineTotals: ViewSetter<'engineTotals'>;
    setTemplateBreak: ViewSetter<'templateBreakActive'>;
    setSwitches: ViewSetter<'switches'>;
    setFocusSessionInfo: Dispatch<SetStateAction<unknown>>;
    setMicHeldAt: Dispatch<SetStateAction<number>>;
    setIdleAnchorAt: Dispatch<SetStateAction<number>>;
    setRecent: Dispatch<SetStateAction<RecentActivityEvent[]>>;
    noteActivity: (atMs: number, event: RecentActivityEvent | null) => void;
    /** The time the snapshot just written is drawn at. */
    drawAt: Dispatch<SetStateAction<number>>;
  };
}

const resolve = <T,>(action: SetStateAction<T>, shown: T): T => (typeof action === 'function' ? (action as (v: T) => T)(shown) : action);

/**
 * The followed state. Writes made together (one snapshot's, one store read's) are told once, after
 * the task that made them: to the steady listeners when the steady key moved, else to the moving ones.
 */
export function followedTracking(initial: Partial<Followed> = {}, later: (fn: () => void) => void = queueMicrotask): FollowedTracking {
  let state: Followed = {
    view: EMPTY_VIEW,
    focusSessionInfo: null,
    micHeldAt: 0,
    idleAnchorAt: 0,
    lastActivityTime: 0,
    recentActivityEvents: [],
    drawnAt: 0,
    ...initial,
  };
  let version = 0;
  let told = steadyKeyOf(state);
  let queued = false;
  const steady = new Set<() => void>();
  const moving = new Set<() => void>();
  const settle = () => {
    queued = false;
    const key = steadyKeyOf(state);
    const listeners = key === told ? moving : steady;
    told = key;
    for (const listener of [...listeners]) listener();
  };
  const write = (next: Followed) => {
    if (next === state) return;
    state = next;
    version += 1;
    if (queued) return;
    queued = true;
    later(settle);
  };
  const field =
    <K extends keyof Followed>(key: K): Dispatch<SetStateAction<Followed[K]>> =>
    (action) => {
      const value = resolve(action, state[key]);
      if (!Object.is(value, state[key])) write({ ...state, [key]: value });
    };
  const viewField =
    <K extends keyof TrackerView>(key: K): ViewSetter<K> =>
    (action) => {
      const value = resolve(action, state.view[key]);
      if (!Object.is(value, state.view[key])) write({ ...state, view: { ...state.view, [key]: value } });
    };
  const setRecent = field('recentActivityEvents');
  const setLast = field('lastActivityTime');
  return {
    get: () => state,
    version: () => version,
    steadyKey: () => told,
    subscribeSteady(listener) {
      steady.add(listener);
      return () => void steady.delete(listener);
    },
    subscribeMoving(listener) {
      moving.add(listener);
      return () => void moving.delete(listener);
    },
    reset(view) {
      write({ ...state, view });
    },
    setters: {
      setCurrentEntry: viewField('currentEntry'),
      setIsTracking: viewField('isTracking'),
      setActivityStatus: viewField('activityStatus'),
      setEngineTotals: viewField('engineTotals'),
      setTemplateBreak: viewField('templateBreakActive'),
      setSwitches: viewField('switches'),
      setFocusSessionInfo: field('focusSessionInfo'),
      setMicHeldAt: field('micHeldAt'),
      setIdleAnchorAt: field('idleAnchorAt'),
      setRecent,
      noteActivity: (atMs, event) => {
        if (atMs > state.lastActivityTime) setLast(atMs);
        if (event) setRecent((recent) => [event, ...recent].slice(0, 50));
      },
      drawAt: field('drawnAt'),
    },
  };
}

/** The moving inputs of the tracking value, of the followed state. */
export function followedMoving(view: TrackerView, f: Omit<Followed, 'view'>) {
  return {
    currentEntry: view.currentEntry,
    isTracking: view.isTracking,
    activityStatus: view.activityStatus,
    switches: view.switches,
    lastActivityTime: f.lastActivityTime,
    anchor: f.idleAnchorAt,
    micHoldActive: f.micHeldAt > 0,
    recentActivityEvents: f.recentActivityEvents,
    focusSessionInfo: f.focusSessionInfo,
  };
}

export type FollowedMoving = ReturnType<typeof followedMoving>;
