// What every window's tracking provider offers its screens.
import { createContext, useContext, useMemo, useSyncExternalStore } from 'react';
import type { Project, TimeEntry } from '../kit/data/records';
import type { StopOptions } from './engine/timeTracker';
import type { IdleChoice, IdleOrigin, IdleReturnMode, IdleReturnOffer } from './idle/idleReturn';
import type { LiveStatus } from './live/liveCounters';
import type { RuleRequest } from '../kit/notices/ruleRequest';

export interface RecentActivityEvent {
  type: 'mousemove' | 'mousedown' | 'keydown';
  timestamp: number;
  label: string;
}

export interface LiveTrackingSnapshot {
  isTracking: boolean;
  activityStatus: LiveStatus;
  productiveTime: number;
  idleTime: number;
  breakTime: number;
  sessionDuration: number;
  sessionStart: string | null;
  entryId: string | null;
  entryType: string | null;
  projectId: string | null;
  lastActivityAt: string | null;
  sessionProductiveTime: number;
  sessionIdleTime: number;
  sessionBreakTime: number;
  templateBreakActive: boolean;
  micHoldActive: boolean;
  idleAnchorAt: number | null;
  dailyGoalHours: number;
  contextSwitchesRaw: number;
  contextSwitchesEffective: number;
  lastContextSwitchAt: number | null;
  lastContextSwitchApp: string | null;
  recentActivityEvents: RecentActivityEvent[];
  focusSessionInfo: unknown;
}

/** The provider's state record, as older screens read it. */
export interface TrackingState {
  currentEntry: TimeEntry | null;
  currentProject: Project | null;
  isTracking: boolean;
  isPaused: boolean;
  activityStatus: LiveStatus;
  lastActivityTime: number;
  /** The idle anchor while idle, else null. */
  idleStartTime: number | null;
  sessionDuration: number;
  productiveTime: number;
  idleTime: number;
  breakTime: number;
  totalTime: number;
  dailyGoalHours: number;
  idleThresholdSeconds: number;
  todaySummary: null;
  projects: Project[];
  activeProject: Project | null;
}

/** Seconds the developer pages add by hand; shown in the totals, never stored. */
export interface ManualTime {
  productive: number;
  idle: number;
  break: number;
}

export interface TimeTrackingValue {
  state: TrackingState;
  isTracking: boolean;
  activityStatus: LiveStatus;
  currentEntry: TimeEntry | null;
  projects: Project[];
  activeProject: Project | null;
  liveSessionSeconds: number;
  liveTotalSeconds: number;
  liveProductiveSeconds: number;
  liveIdleSeconds: number;
  liveBreakSeconds: number;
  liveLastTickMs: number;
  sessionDuration: number;
  productiveTime: number;
  idleTime: number;
  breakTime: number;
  totalTime: number;
  productivityPercentage: number;
  totalsDate: string;
  dailyGoalHours: number;
  setDailyGoalHours: (h: number) => void;
  idleThresholdSeconds: number;
  setIdleThreshold: (s: number) => void;
  idleCountdown: number;
  lastActivityTime: number;
  idleAnchorTime: number;
  micHoldActive: boolean;
  recentActivityEvents: RecentActivityEvent[];
  contextSwitchesRaw: number;
  contextSwitchesEffective: number;
  lastContextSwitchAt: number | null;
  lastContextSwitchApp: string | null;
  focusSessionInfo: unknown;
  startTracking: (projectId?: string | null, templateId?: string | null, source?: string) => Promise<TimeEntry | undefined>;
  stopTracking: (options?: StopOptions) => Promise<TimeEntry | null | undefined>;
  startBreak: (projectId?: string | null, templateId?: string | null) => Promise<TimeEntry | undefined>;
  /** Runs `work` (a stop and the next start) with what the windows show held, then shows its end state once. */
  showOnceAfter: <T>(work: () => Promise<T>) => Promise<T>;
  pauseTracking: () => void;
  resumeTracking: () => void;
  setActiveProject: (project: Project) => Promise<void>;
  syncActiveProject: (project: Project | null) => void;
  addProject: (project: Project) => void;
  refreshProjects: () => Promise<Project[]>;
  refreshLocalTrackingData: () => Promise<void>;
  isTrackingMutationInFlight: () => boolean;
  /** Resolves once the running tracking change (if any) has settled. */
  waitForMutation: () => Promise<void>;
  registerActivity: () => void;
  templateBreakActive: boolean;
  setTemplateBreakActive: (flag: boolean) => void;
  activeTemplateId: string | null;
  /** The template in force; kept as the profile's default unless `persist` is false. */
  setActiveTemplateId: (id: string, persist?: boolean) => void;
  dispatchFocusSessionAction: (type: string, detail?: Record<string, unknown>) => boolean;
  idleReturnOffer: IdleReturnOffer | null;
  idleReturnMode: IdleReturnMode;
  resolveIdleReturn: (offerId: string, choice: IdleChoice, origin: IdleOrigin) => void;
  resetDailyTime: () => void;
  /** A rule's notification through the tracker window's notification engine; false when none runs here. */
  sendRuleNotification: (req: RuleRequest) => Promise<boolean>;
  addManualTime: (seconds: Partial<ManualTime>) => void;
  resetManualAdjustments: () => void;
  manualAdjustments: ManualTime;
  /** The live state for the other windows, computed now. */
  liveSnapshot: () => LiveTrackingSnapshot;
}

export const TimeTrackingContext = createContext<TimeTrackingValue | null>(null);

/** What moves while tracking goes on (every second, or with each input): not in the steady part. */
export const LIVE_KEYS = [
  'state',
  'liveSessionSeconds',
  'liveTotalSeconds',
  'liveProductiveSeconds',
  'liveIdleSeconds',
  'liveBreakSeconds',
  'liveLastTickMs',
  'sessionDuration',
  'productiveTime',
  'idleTime',
  'breakTime',
  'totalTime',
  'productivityPercentage',
  'idleCountdown',
  'lastActivityTime',
  'idleAnchorTime',
  'micHoldActive',
  'recentActivityEvents',
] as const satisfies readonly (keyof TimeTrackingValue)[];
type LiveKey = (typeof LIVE_KEYS)[number];

/**
 * The part of the tracking value that changes only when the entry, the
 * project, the state or a setting does: a reader of it alone is not woken by
 * the provider's second.
 */
export type SteadyTracking = Omit<TimeTrackingValue, LiveKey> & {
  /** Today's date key at the provider's last tick (it changes at midnight, not every second). */
  liveDayKey: string;
  /** The whole value as the provider last rendered it, for handlers that read the figures when they run. */
  readLive: () => TimeTrackingValue;
  /** Calls back after each render of the provider that brought a new whole value; answers the release. */
  subscribeLive: (listener: () => void) => () => void;
};

export const SteadyTrackingContext = createContext<SteadyTracking | null>(null);

/** The live value's reader and its listeners: one object for the provider's life, so a reader of it alone is never woken. */
export type LiveReaders = Pick<SteadyTracking, 'readLive' | 'subscribeLive'>;

export const LiveReadersContext = createContext<LiveReaders | null>(null);

/** The live value's reader, or null outside a provider: for code that takes each value in a listener, not in a render. */
export function useLiveReaders(): LiveReaders | null {
  return useContext(LiveReadersContext);
}

const noSubscription = () => () => {};

/**
 * The whole tracking value, its figures to the second. Where the provider does not render for
 * each second (the dashboard), the reader follows the live value itself.
 */
export function useTimeTracking(): TimeTrackingValue {
  const ctx = useContext(TimeTrackingContext);
  const readers = useContext(LiveReadersContext);
  const live = useSyncExternalStore(readers?.subscribeLive ?? noSubscription, () => (ctx && readers ? readers.readLive() : ctx));
  if (!live) throw new Error('useTimeTracking must be used within a TimeTrackingProvider');
  return live;
}

/** The steady part of the tracking value (see SteadyTracking). */
export function useSteadyTracking(): SteadyTracking {
  const ctx = useContext(SteadyTrackingContext);
  if (!ctx) throw new Error('useSteadyTracking must be used within a TimeTrackingProvider');
  return ctx;
}

/**
 * A figure worked out from the whole value (a string, a number, a flag: never
 * a fresh object), whose reader renders only when the figure changes: a view
 * that shows minutes is not drawn again on every second.
 */
export function useLiveFigure<T extends string | number | boolean | null>(pick: (t: TimeTrackingValue) => T): T {
  const steady = useSteadyTracking();
  return useSyncExternalStore(steady.subscribeLive, () => pick(steady.readLive()));
}

const LIVE_KEY_SET: ReadonlySet<string> = new Set(LIVE_KEYS);

/** The value without its moving figures, with the day key and the live value's reader added. */
export function steadyPart(
  value: TimeTrackingValue,
  liveDayKey: string,
  live: Pick<SteadyTracking, 'readLive' | 'subscribeLive'>,
): SteadyTracking {
  const out: Record<string, unknown> = {};
  for (const [k, v] of Object.entries(value)) if (!LIVE_KEY_SET.has(k)) out[k] = v;
  out.liveDayKey = liveDayKey;
  out.readLive = live.readLive;
  out.subscribeLive = live.subscribeLive;
  return out as SteadyTracking;
}

/** `next`, or `previous` when every field of the two is the same (Object.is): an equal value wakes no reader. */
export function keepIfSame<T extends object>(previous: T | null, next: T): T {
  if (!previous) return next;
  const a = previous as Record<string, unknown>;
  const b = next as Record<string, unknown>;
  const keys = Object.keys(b);
  if (keys.length !== Object.keys(a).length) return next;
  for (const k of keys) if (!Object.is(a[k], b[k])) return next;
  return previous;
}

export interface LiveTracking {
  liveSessionSeconds: number;
  liveTotalSeconds: number;
  liveProductiveSeconds: number;
  liveIdleSeconds: number;
  liveBreakSeconds: number;
  lastTick: number;
}

/** The six live counters alone. */
export function useLiveTracking(): LiveTracking {
  const t = useTimeTracking();
  const { liveSessionSeconds, liveTotalSeconds, liveProductiveSeconds, liveIdleSeconds, liveBreakSeconds, liveLastTickMs } = t;
  return useMemo(
    () => ({ liveSessionSeconds, liveTotalSeconds, liveProductiveSeconds, liveIdleSeconds, liveBreakSeconds, lastTick: liveLastTickMs }),
    [liveSessionSeconds, liveTotalSeconds, liveProductiveSeconds, liveIdleSeconds, liveBreakSeconds, liveLastTickMs],
  );
}

// The notification engine runs beside the provider (in the widget host) and
// lends it its sender while it runs.
type RuleSender = (req: RuleRequest) => Promise<boolean>;
let ruleSender: RuleSender | null = null;

export function lendRuleSender(send: RuleSender): () => void {
  ruleSender = send;
  return () => {
    if (ruleSender === send) ruleSender = null;
  };
}

export function sendRuleNotification(req: RuleRequest): Promise<boolean> {
  return ruleSender ? ruleSender(req) : Promise.resolve(false);
}

export const FOCUS_SESSION_ACTION_EVENT = 'candle:focus-session-action';

/** Fires the cancelable focus-session action; true when a session took it. */
export function dispatchFocusSessionAction(type: string, detail: Record<string, unknown> = {}): boolean {
  const event = new CustomEvent(FOCUS_SESSION_ACTION_EVENT, { detail: { type, ...detail }, cancelable: true });
  window.dispatchEvent(event);
  return event.defaultPrevented;
}
