// The shapes the tracking provider hands out: its state record, the totals
// with the developer's hand-added seconds, and the live snapshot for the
// other windows, computed from the anchors at call time.
import type { TimeEntry } from '../../kit/data/records';
import { todayKey } from '../../kit/services/timeFormat';
import { liveCounters, reanchor, type LiveBaseline, type LiveStatus } from '../live/liveCounters';
import type { Project } from '../../kit/data/records';
import type { LiveCounters } from '../live/liveCounters';
import type { Totals } from '../totals/totals';
import type { FocusDue } from '../focus/focusLifecycle';
import { tick, type FocusSession } from '../focus/focusSession';
import { focusSessionInfoOf } from '../focus/sessionInfo';
import type { FocusTemplate } from '../focus/templates';
import type { LiveTrackingSnapshot, ManualTime, RecentActivityEvent, TrackingState } from '../trackingContext';

export interface ContextSwitchFigures {
  raw: number;
  effective: number;
  at: number | null;
  app: string | null;
}

export interface SnapshotInputs {
  baseline: LiveBaseline;
  currentEntry: TimeEntry | null;
  isTracking: boolean;
  activityStatus: LiveStatus;
  templateBreakActive: boolean;
  micHoldActive: boolean;
  anchor: number;
  lastActivityTime: number;
  dailyGoalHours: number;
  switches: ContextSwitchFigures;
  recentActivityEvents: RecentActivityEvent[];
  focusSessionInfo: unknown;
  /** In the tracker window: its focus session as the popup last left it, moved on to the snapshot's second. */
  focus?: { published: PublishedFocus | null; speed: number };
}

/** The tracker window's focus session and its template, as the popup publishes them for the snapshot. */
export interface PublishedFocus {
  session: FocusSession;
  template: FocusTemplate;
}

const isPublishedFocus = (v: unknown): v is PublishedFocus =>
  typeof v === 'object' && v !== null && 'session' in v && 'template' in v;

/**
 * The focus session's figures at the entry's second `sessionSeconds`: the session the popup last
 * rendered, stepped on to that second as a render then would (a hidden tracker window renders
 * only when one of its steps falls due, not on every snapshot).
 */
export function focusInfoAt(published: unknown, clock: { sessionSeconds: number; entryId: string | null; tracking: boolean; speed: number; nowMs: number }, totalSeconds: number) {
  if (!isPublishedFocus(published)) return null;
  const session = tick(published.session, {
    seconds: clock.sessionSeconds,
    entryId: clock.entryId,
    tracking: clock.tracking,
    speed: clock.speed,
    now: new Date(clock.nowMs).toISOString(),
  });
  return focusSessionInfoOf(session, published.template, totalSeconds);
}

export function buildLiveSnapshot(s: SnapshotInputs, nowMs: number): LiveTrackingSnapshot {
  const e = s.currentEntry;
  const start = e ? Date.parse(e.start_time) : NaN;
  const c = liveCounters(s.baseline, nowMs, Number.isFinite(start) ? start : null, Boolean(e?.is_active));
  return {
    isTracking: s.isTracking,
    activityStatus: s.activityStatus,
    productiveTime: c.productive,
    idleTime: c.idle,
    breakTime: c.breakTime,
    sessionDuration: c.session,
    sessionStart: e?.start_time ?? null,
    entryId: e?.id ?? null,
    entryType: e?.entry_type ?? null,
    projectId: e?.project_id ?? null,
    lastActivityAt: s.lastActivityTime ? new Date(s.lastActivityTime).toISOString() : (e?.last_activity_at ?? null),
    sessionProductiveTime: e?.productive_time ?? 0,
    sessionIdleTime: e?.idle_time ?? 0,
    sessionBreakTime: e?.break_time ?? 0,
    templateBreakActive: s.templateBreakActive,
    micHoldActive: s.micHoldActive,
    idleAnchorAt: s.anchor || null,
    dailyGoalHours: s.dailyGoalHours,
    contextSwitchesRaw: s.switches.raw,
    contextSwitchesEffective: s.switches.effective,
    lastContextSwitchAt: s.switches.at,
    lastContextSwitchApp: s.switches.app,
    recentActivityEvents: s.recentActivityEvents,
    focusSessionInfo: s.focus
      ? focusInfoAt(s.focus.published, { sessionSeconds: c.session, entryId: e?.id ?? null, tracking: s.isTracking, speed: s.focus.speed, nowMs }, c.total)
      : s.focusSessionInfo,
  };
}

const seconds = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) && v > 0 ? Math.floor(v) : 0);

/** Adds non-negative whole seconds to the hand-added time; anything else adds nothing. */
export function addManualSeconds(current: ManualTime, add: Partial<ManualTime>): ManualTime {
  return { productive: current.productive + seconds(add.productive), idle: current.idle + seconds(add.idle), break: current.break + seconds(add.break) };
}

export function withManual(totals: Totals, manual: ManualTime): Totals {
  if (!manual.productive && !manual.idle && !manual.break) return totals;
  return { productive: totals.productive + manual.productive, idle: totals.idle + manual.idle, breakTime: totals.breakTime + manual.break };
}

export interface StateInputs {
  currentEntry: TimeEntry | null;
  activeProject: Project | null;
  projects: Project[];
  isTracking: boolean;
  activityStatus: LiveStatus;
  lastActivityTime: number;
  idleAnchorTime: number;
  live: LiveCounters;
  dailyGoalHours: number;
  idleThresholdSeconds: number;
}

export function trackingState(i: StateInputs): TrackingState {
  return {
    currentEntry: i.currentEntry,
    currentProject: i.activeProject,
    isTracking: i.isTracking,
    isPaused: i.activityStatus === 'idle',
    activityStatus: i.activityStatus,
    lastActivityTime: i.lastActivityTime,
    idleStartTime: i.activityStatus === 'idle' ? i.idleAnchorTime : null,
    sessionDuration: i.live.session,
    productiveTime: i.live.productive,
    idleTime: i.live.idle,
    breakTime: i.live.breakTime,
    totalTime: i.live.total,
    dailyGoalHours: i.dailyGoalHours,
    idleThresholdSeconds: i.idleThresholdSeconds,
    todaySummary: null,
    projects: i.projects,
    activeProject: i.activeProject,
  };
}

export interface FaceInputs {
  baseline: LiveBaseline;
  entryStartMs: number | null;
  entryActive: boolean;
  isTracking: boolean;
  /** The moment the idle countdown runs from. */
  anchor: number;
  idleThresholdSeconds: number;
  /** When the microphone last held the session active (0: never); null where the hold is not timed here. */
  micHeldAt: number | null;
}

/** Whether the microphone's hold still counts at `ms`: it lasts seven seconds past its last report. */
export const micHoldAt = (micHeldAt: number, isTracking: boolean, ms: number) => isTracking && micHeldAt > 0 && ms - micHeldAt < 7_000;

export const idleCountdownAt = (f: Pick<FaceInputs, 'isTracking' | 'anchor' | 'idleThresholdSeconds'>, ms: number) =>
  f.isTracking ? Math.max(0, f.idleThresholdSeconds - Math.floor((ms - f.anchor) / 1000)) : 0;

/** Everything the value shows that moves with the clock, at `ms`: equal keys, equal figures. */
export function faceAt(f: FaceInputs, ms: number): string {
  const c = liveCounters(f.baseline, ms, f.entryStartMs, f.entryActive);
  const mic = f.micHeldAt === null ? '' : micHoldAt(f.micHeldAt, f.isTracking, ms) ? 'm' : '-';
  return `${c.session}|${c.productive}|${c.idle}|${c.breakTime}|${idleCountdownAt(f, ms)}|${mic}|${todayKey(ms)}`;
}

export interface HiddenFaceInputs extends FaceInputs {
  dailyGoalHours: number;
  /** The focus session's next moment, as its last render left it; null when none runs. */
  focus: FocusDue | null;
  /** The developer timer speed the focus session runs at. */
  focusSpeed: number;
}

/**
 * What the tracker window's own work reads of the clock while the window is hidden, at `ms`:
 * equal keys, nothing of it due. Nothing is drawn then; what still runs on the value (check-ins,
 * the break interval, the goal's milestones, the coach, the focus session, the day's store) takes
 * its steps on whole minutes of the counters, at the goal's marks, on the focus phase's last
 * minutes and its end, and every second while a finished phase waits for its next step. The live
 * snapshot for the other windows is made when it is sent, its counters from the anchors and its
 * focus figures from the session stepped on to that second, so a window that follows it adds no
 * render. A hidden window renders about once a minute rather than every second, each render at the
 * second the step falls due.
 */
export function hiddenFaceAt(h: HiddenFaceInputs, ms: number): string {
  const c = liveCounters(h.baseline, ms, h.entryStartMs, h.entryActive);
  const minute = (s: number) => Math.floor(s / 60);
  const target = Math.round(h.dailyGoalHours * 3600);
  const marks = target > 0 ? [target / 2, target, 1.25 * target].filter((m) => c.total >= m).length : 0;
  const mic = h.micHeldAt === null ? '' : micHoldAt(h.micHeldAt, h.isTracking, ms) ? 'm' : '-';
  return `${minute(c.session)}|${minute(c.productive)}|${minute(c.idle)}|${minute(c.breakTime)}|${marks}|${mic}|${focusDueKey(h.focus, c.session, h.focusSpeed)}|${todayKey(ms)}`;
}

function focusDueKey(f: FocusDue | null, sessionSeconds: number, speed: number): string {
  if (!f) return '';
  // A finished phase steps on after a second or a few: each second counts then.
  if (f.completed) return `s${sessionSeconds}`;
  if (f.countdown === null) return '';
  const left = Math.max(0, f.countdown - (sessionSeconds - f.clockSeconds) * Math.max(1, speed));
  return String(Math.ceil(left / 60));
}

/** The value's live counters, drawn at the tick `tickMs`. */
/**
 * The time a window led by the tracker window's snapshots draws at, after one taken in at `atMs`.
 * Not tracking, the counters stand still: a snapshot moves it on only when the day turns, so one
 * that repeats the last renders nothing.
 */
export function snapshotTime(drawnAt: number, atMs: number, tracking: boolean): number {
  return tracking || todayKey(drawnAt) !== todayKey(atMs) ? atMs : drawnAt;
}

export function liveFigures(live: LiveCounters, tickMs: number) {
  return {
    liveSessionSeconds: live.session,
    liveTotalSeconds: live.total,
    liveProductiveSeconds: live.productive,
    liveIdleSeconds: live.idle,
    liveBreakSeconds: live.breakTime,
    liveLastTickMs: tickMs,
    sessionDuration: live.session,
    productiveTime: live.productive,
    idleTime: live.idle,
    breakTime: live.breakTime,
    totalTime: live.total,
    productivityPercentage: live.total > 0 ? Math.round((live.productive / live.total) * 100) : 0,
  };
}

/** A baseline beside the key it was anchored for (the totals shown and the state they run in). */
export interface Anchored {
  key: string;
  baseline: LiveBaseline;
}

export interface AnchorState {
  entryId: string | null;
  isTracking: boolean;
  activityStatus: LiveStatus;
  onBreak: boolean;
}

/**
 * The live counters' baseline for the totals shown in this state: the one kept while neither
 * changed, else anchored afresh at `nowMs` (see reanchor). Worked out from the key alone, a
 * second call for the same totals anchors nothing twice.
 */
export function anchorFor(kept: Anchored | null, displayed: Totals, state: AnchorState, nowMs: number): Anchored {
  const key = [displayed.productive, displayed.idle, displayed.breakTime, state.entryId, state.isTracking, state.activityStatus, state.onBreak].join('|');
  if (!kept) return { key, baseline: { productive: 0, idle: 0, breakTime: 0, atMs: nowMs, entryId: null, isTracking: false, activityStatus: 'away', onBreak: false } };
  return kept.key === key ? kept : { key, baseline: reanchor(kept.baseline, displayed, state, nowMs) };
}

export interface MovingInputs {
  currentEntry: TimeEntry | null;
  isTracking: boolean;
  activityStatus: LiveStatus;
  activeProject: Project | null;
  projects: Project[];
  lastActivityTime: number;
  /** The moment the idle countdown runs from. */
  anchor: number;
  micHoldActive: boolean;
  recentActivityEvents: RecentActivityEvent[];
  switches: ContextSwitchFigures;
  focusSessionInfo: unknown;
  dailyGoalHours: number;
  idleThresholdSeconds: number;
}

/** The fields of the tracking value that move with the seconds (and with input), drawn at `tickMs`. */
export function movingPart(i: MovingInputs, baseline: LiveBaseline, tickMs: number) {
  const e = i.currentEntry;
  const start = e ? Date.parse(e.start_time) : NaN;
  const live = liveCounters(baseline, tickMs, Number.isFinite(start) ? start : null, Boolean(e?.is_active));
  return {
    state: trackingState({ ...i, idleAnchorTime: i.anchor, live }),
    currentEntry: e,
    ...liveFigures(live, tickMs),
    idleCountdown: idleCountdownAt(i, tickMs),
    lastActivityTime: i.lastActivityTime,
    idleAnchorTime: i.anchor,
    micHoldActive: i.micHoldActive,
    recentActivityEvents: i.recentActivityEvents,
    contextSwitchesRaw: i.switches.raw,
    contextSwitchesEffective: i.switches.effective,
    lastContextSwitchAt: i.switches.at,
    lastContextSwitchApp: i.switches.app,
    focusSessionInfo: i.focusSessionInfo,
  };
}

/** The state the live counters run in, of a view. */
export function anchorStateOf(v: { currentEntry: TimeEntry | null; isTracking: boolean; activityStatus: LiveStatus; templateBreakActive: boolean }): AnchorState {
  return { entryId: v.currentEntry?.id ?? null, isTracking: v.isTracking, activityStatus: v.activityStatus, onBreak: v.templateBreakActive || v.currentEntry?.entry_type === 'break' };
}
