// The tracker engine: one per window, tracking only in the tracker window. It
// decides when a time entry begins and ends, classifies every tracked second
// as productive, idle or break, writes heartbeat checkpoints and cuts the
// foreground application into usage segments.
import type { TimeEntry } from '../../kit/data/records';
import { balanceEntryParts, statusFor, toSafeNonNegativeInt, type ActivityStatus, type EntryParts } from './accounting';
import { CheckpointLoop } from './checkpointLoop';
import { isOpenEntryConflict, startedEntry, stopFigures, storedEntryClosing, type StopOptions } from './entryRecords';
import { CheckpointCounts, SyncLock, type DeltaRead } from './checkpointCounts';
import { DayTotals, TickClock } from './dayTotals';
import { AppSegments, type ContextSwitchStats } from './appSegments';
import { iso, systemClock, withTimeout, type TimerHandle, type TrackerClock } from './clock';
import { DEFAULT_TRACKER_CONFIG, MAX_TICK_GAP_MS, STOP_WAIT_FOR_SYNC_MS, STOP_WAIT_POLL_MS, WRITE_TIMEOUT_MS, type TrackerConfig } from './config';
import { localTrackerData, type TrackerData } from '../../kit/data/trackerData';
import { createStore, nestedEqual, type Store } from '../../kit/data/store';
import { consoleLog, type TrackerLog } from './trackerLog';
import { isPageHidden, watchPageVisibility } from '../pageVisibility';

const TAG = '[TIME_TRACKER]';

/**
 * Whether anyone looks at the window's figures. While no one does, the engine
 * takes its step only when something falls due rather than every second.
 */
export interface TrackerPace {
  hidden(): boolean;
  /** Calls `changed` when `hidden` may answer otherwise; answers the release. */
  watch(changed: () => void): () => void;
}

export interface TrackerDeps {
  clock: TrackerClock;
  data: TrackerData;
  log: TrackerLog;
  /** None: a step every second, always. */
  pace: TrackerPace;
}

/** The window's own visibility as the engine's pace. */
export const pagePace: TrackerPace = { hidden: isPageHidden, watch: (changed) => watchPageVisibility(() => changed()) };

/**
 * The longest a paced engine goes without a step: the foreground window is
 * trusted this long (`FOREGROUND_TRUST_MS`), and a suspend that the shell did
 * not announce is found on the step after it, ending the session at the step
 * before.
 */
export const PACED_STEP_MAX_MS = 10_000;

export type { StopOptions } from './entryRecords';

/**
 * What the engine shows, published after every change: the one copy of the
 * tracker's state that the tracking provider reads. The entry is the running
 * one (its figures move in place each second), else the one last closed here;
 * none after a stop for a suspend or a reset. The status is the last one
 * reported, "away" while nothing runs.
 */
export interface TrackerSnapshot {
  entry: TimeEntry | null;
  isTracking: boolean;
  activityStatus: ActivityStatus;
  productive: number;
  idle: number;
  breakTime: number;
  templateBreakActive: boolean;
  switches: ContextSwitchStats;
}

export interface TrackerSnapshots {
  get(): TrackerSnapshot;
  subscribe(listener: () => void): () => void;
}
export type { DeltaRead } from './checkpointCounts';

const validTime = (ms: unknown): ms is number => typeof ms === 'number' && Number.isFinite(ms) && ms > 0;

export class TimeTracker {
  config: TrackerConfig;
  private readonly clock: TrackerClock;
  private readonly data: TrackerData;
  private readonly log: TrackerLog;

  private currentEntry: TimeEntry | null = null;
  private lastActivityTime: number;
  private micHeldAtMs = 0;
  private idleStartTime: number | null = null;
  private lastStatus: ActivityStatus = 'away';
  /** The status last reported through `onActivityChange` (an away-to-idle step reports nothing). */
  private shownStatus: ActivityStatus = 'away';
  /** The running entry, else the one last closed here. */
  private shownEntry: TimeEntry | null = null;
  private readonly published: Store<TrackerSnapshot>;
  /** Switches in progress (`showOnceAfter`): while any runs, nothing is published. */
  private held = 0;
  /** The engine's state as it changes, for `useSyncExternalStore`. */
  readonly snapshots: TrackerSnapshots;
  /** The next step: the second's interval, or while paced a timer for the next moment something falls due. */
  private activityCheck: { handle: TimerHandle; paced: boolean } | null = null;
  private monitoring = false;
  /** A moment of the second's interval: paced steps fall on its seconds too. */
  private stepPhaseMs = 0;
  private readonly pace: TrackerPace | null;
  private releaseMonitors: (() => void)[] = [];
  private readonly syncLock: SyncLock;
  private readonly counts: CheckpointCounts;
  private readonly checkpoints: CheckpointLoop;
  private readonly totals = new DayTotals();
  private templateBreakActive = false;
  private readonly tick = new TickClock(MAX_TICK_GAP_MS, (gap) => this.log.warn(`${TAG} Tick gap of ${gap}ms without a suspend (slowed timers); crediting it`));
  private suspendStopInFlight = false;
  readonly segments: AppSegments;

  private onActivityChange: ((status: ActivityStatus) => void) | null = null;
  private onTimeUpdate: ((productive: number, idle: number, brk: number) => void) | null = null;
  private onEntryUpdate: ((entry: TimeEntry) => void) | null = null;
  private onSuspendAutoStop: ((endIso: string) => void) | null = null;

  constructor(config: Partial<TrackerConfig> = {}, deps: Partial<TrackerDeps> = {}) {
    this.config = { ...DEFAULT_TRACKER_CONFIG, ...config };
    this.clock = deps.clock ?? systemClock;
    this.data = deps.data ?? localTrackerData;
    this.log = deps.log ?? consoleLog;
    this.pace = deps.pace ?? null;
    this.lastActivityTime = this.clock.now();
    this.segments = new AppSegments(this.data, this.clock, this.log, () => this.currentEntry);
    this.syncLock = new SyncLock(this.clock, this.log);
    this.counts = new CheckpointCounts(this.data, this.clock, this.log, () => this.isTracking());
    this.checkpoints = new CheckpointLoop(this.clock, this.log, () => this.config.syncIntervalMinutes, () => this.isTracking(), () => void this.syncCurrentEntry());
    this.published = createStore(this.makeSnapshot(), nestedEqual);
    this.snapshots = { get: this.published.get, subscribe: this.published.subscribe };
    this.log.info(`${TAG} Initialized with config:`, this.config);
  }

  // --- status ---------------------------------------------------------------

  getIdleAnchorMs(): number {
    return Math.max(this.lastActivityTime, this.micHeldAtMs);
  }
  getIdleBoundarySeconds(): number {
    return this.config.idleThresholdSeconds;
  }
  awayThresholdSeconds(): number {
    return this.config.idleThresholdSeconds + (this.config.awayAfterIdleSeconds ?? 60);
  }
  private idleSeconds(): number {
    return (this.clock.now() - this.getIdleAnchorMs()) / 1000;
  }
  isIdle(): boolean {
    return this.idleSeconds() >= this.config.idleThresholdSeconds;
  }
  getActivityStatus(): ActivityStatus {
    if (!this.isTracking()) return 'away';
    return statusFor(this.idleSeconds(), this.config.idleThresholdSeconds, this.config.awayAfterIdleSeconds ?? 60);
  }
  isTracking(): boolean {
    return Boolean(this.currentEntry?.is_active);
  }
  getCurrentEntry(): TimeEntry | null {
    return this.currentEntry;
  }
  getProductiveTime(): number {
    return this.totals.productive;
  }
  getIdleTime(): number {
    return this.totals.idle;
  }
  getBreakTime(): number {
    return this.totals.breakTime;
  }
  getTotalTime(): number {
    return this.totals.total();
  }
  getProductivityPercentage(): number {
    const total = this.getTotalTime();
    return total === 0 ? 100 : Math.round((this.totals.productive / total) * 100);
  }
  getMicHeldAtMs(): number {
    return this.micHeldAtMs;
  }
  isTemplateBreakActive(): boolean {
    return this.templateBreakActive;
  }
  getContextSwitchStats(): ContextSwitchStats {
    return this.segments.getContextSwitchStats();
  }

  private makeSnapshot(): TrackerSnapshot {
    const tracking = this.isTracking();
    return {
      entry: this.shownEntry,
      isTracking: tracking,
      activityStatus: tracking ? this.shownStatus : 'away',
      productive: this.totals.productive,
      idle: this.totals.idle,
      breakTime: this.totals.breakTime,
      templateBreakActive: this.templateBreakActive,
      switches: this.segments.getContextSwitchStats(),
    };
  }

  /** Tells the snapshot's readers, unless nothing they see changed or a switch holds them. */
  private publish(): void {
    if (this.held > 0) return;
    this.published.set(this.makeSnapshot());
  }

  /**
   * Runs `work` (a stop and the next start) with what the engine shows held, then shows the end
   * state once: a switch from one entry to the next goes straight from the one to the other, with
   * no stopped state between them. Whatever `work` ends in (a failed start too) is shown after it.
   */
  async showOnceAfter<T>(work: () => Promise<T>): Promise<T> {
    this.held += 1;
    try {
      return await work();
    } finally {
      this.held -= 1;
      this.publish();
    }
  }

  private reportStatus(status: ActivityStatus): void {
    this.shownStatus = status;
    this.publish();
    this.onActivityChange?.(status);
    this.armActivityCheck();
  }

  // --- inputs ---------------------------------------------------------------

  registerActivity(atMs?: number): void {
    const now = this.clock.now();
    const at = validTime(atMs) ? atMs : now;
    const wasIdle = this.isIdle();
    const gap = (at - this.lastActivityTime) / 1000;
    this.lastActivityTime = Math.max(this.lastActivityTime, at);
    this.log.debug(`${TAG} Activity registered:`, { at: iso(at), wasIdle, gap: `${gap.toFixed(1)}s` });
    if (wasIdle && this.isTracking()) {
      this.log.info(`${TAG} User became active after idle period`);
      this.resumeTracking(at);
    }
  }

  registerMicHold(atMs?: number): void {
    if (!this.isTracking()) return;
    const now = this.clock.now();
    const at = validTime(atMs) ? Math.min(atMs, now) : now;
    this.micHeldAtMs = Math.max(this.micHeldAtMs, at);
    // A hold while idle makes the session active again on the next step: paced, that is at once.
    if (this.activityCheck?.paced) this.armActivityCheck();
  }

  pauseTracking(): void {
    if (!this.isTracking()) {
      this.log.info(`${TAG} No active entry to pause.`);
      return;
    }
    this.creditUpToNow();
    this.idleStartTime = this.clock.now();
    this.lastStatus = 'idle';
    this.reportStatus('idle');
    this.log.info(`${TAG} Paused tracking`);
  }

  resumeTracking(atMs?: number): void {
    if (!this.isTracking()) {
      this.log.info(`${TAG} No active entry to resume.`);
      return;
    }
    this.creditUpToNow();
    const at = validTime(atMs) ? atMs : this.clock.now();
    this.lastActivityTime = Math.max(this.lastActivityTime, at);
    this.idleStartTime = null;
    this.lastStatus = 'active';
    this.reportStatus('active');
    this.log.info(`${TAG} Resumed tracking`);
  }

  setTemplateBreakActive(flag: boolean): void {
    const entry = this.currentEntry;
    if (!entry?.is_active) {
      this.templateBreakActive = false;
      this.publish();
      return;
    }
    if (entry.entry_type === 'break' || this.templateBreakActive === flag) return;
    this.creditUpToNow();
    this.templateBreakActive = flag;
    this.tick.restart(this.clock.now(), this.clock.monotonic());
    this.publish();
    this.log.info(`${TAG} Template break mode:`, flag ? 'ON' : 'OFF');
  }

  setTimeAcceleration(factor: number): void {
    this.tick.acceleration = Number.isFinite(factor) ? Math.max(1, Math.floor(factor)) : 1;
    this.log.info(`${TAG} Time acceleration:`, this.tick.acceleration);
  }

  updateConfig(partial: Partial<TrackerConfig>): void {
    this.config = { ...this.config, ...partial };
    this.log.info(`${TAG} Config updated:`, this.config);
  }

  // --- day totals and callbacks ----------------------------------------------

  initializeDailyTime(productive: number, idle: number, brk = 0): void {
    this.totals.set(productive, idle, brk);
    this.log.info(`${TAG} Daily time initialized:`, this.dayTotals());
    this.emitTime();
  }

  resetDailyTime(): void {
    this.totals.set(0, 0, 0);
    this.log.info(`${TAG} Daily time reset`);
    this.emitTime();
  }

  onActivity(fn: (status: ActivityStatus) => void): void {
    this.onActivityChange = fn;
  }
  onTime(fn: (productive: number, idle: number, brk: number) => void): void {
    this.onTimeUpdate = fn;
  }
  onEntry(fn: (entry: TimeEntry) => void): void {
    this.onEntryUpdate = fn;
  }
  onSuspendStop(fn: (endIso: string) => void): void {
    this.onSuspendAutoStop = fn;
  }
  clearCallbacks(): void {
    this.onActivityChange = null;
    this.onTimeUpdate = null;
    this.onEntryUpdate = null;
    this.onSuspendAutoStop = null;
  }

  private dayTotals() {
    return this.totals.report();
  }
  private emitTime(): void {
    this.publish();
    this.onTimeUpdate?.(this.totals.productive, this.totals.idle, this.totals.breakTime);
  }
  /** The running entry's own parts: the day totals minus those at its start. */
  private sessionParts(): EntryParts {
    return this.totals.sessionParts();
  }

  // --- the tick ---------------------------------------------------------------

  startActivityMonitoring(): void {
    this.stopActivityMonitoring();
    this.monitoring = true;
    this.stepPhaseMs = this.clock.now();
    const pace = this.pace?.watch(() => this.armActivityCheck());
    const foreground = this.data.watchForeground?.(() => this.foregroundChanged());
    this.releaseMonitors = [pace, foreground].filter((r): r is () => void => r !== undefined);
    this.armActivityCheck();
  }

  stopActivityMonitoring(): void {
    this.monitoring = false;
    this.disarmActivityCheck();
    for (const release of this.releaseMonitors) release();
    this.releaseMonitors = [];
  }

  /** Whether the engine steps only when something falls due: tracking while no one looks. */
  isPaced(): boolean {
    return Boolean(this.pace?.hidden()) && this.isTracking() && this.tick.acceleration === 1;
  }

  /**
   * When a paced engine takes its next step: the status it would report differs now (a
   * microphone hold), the last input is old enough for idle (input since moves it later: that
   * step finds nothing and plans again), the idle turns to away, the heartbeat checkpoint is due, or
   * `PACED_STEP_MAX_MS` after now, whichever comes first; on the first of the interval's
   * seconds after now and at or after it, where the step every second would have seen it.
   */
  nextPacedStepAt(now: number): number {
    const due = [now + PACED_STEP_MAX_MS];
    if (this.getActivityStatus() !== this.lastStatus) due.push(now);
    if (this.lastStatus === 'active') due.push(this.getIdleAnchorMs() + this.config.idleThresholdSeconds * 1000);
    if (this.lastStatus === 'idle') due.push(this.getIdleAnchorMs() + this.awayThresholdSeconds() * 1000);
    const checkpoint = this.checkpoints.nextDueAt();
    if (checkpoint !== null) due.push(checkpoint);
    const at = Math.max(now + 1, Math.min(...due));
    const second = this.config.activityCheckIntervalMs;
    return this.stepPhaseMs + Math.ceil((at - this.stepPhaseMs) / second) * second;
  }

  private disarmActivityCheck(): void {
    const a = this.activityCheck;
    this.activityCheck = null;
    if (!a) return;
    if (a.paced) this.clock.clearTimeout(a.handle);
    else this.clock.clearInterval(a.handle);
  }

  /** Sets the next step for the pace that holds now; the second's interval runs on unchanged. */
  private armActivityCheck(): void {
    if (!this.monitoring) return;
    const paced = this.isPaced();
    if (!paced && this.activityCheck && !this.activityCheck.paced) return;
    this.disarmActivityCheck();
    if (!paced) {
      this.stepPhaseMs = this.clock.now();
      this.activityCheck = { paced, handle: this.clock.setInterval(this.onActivityCheck, this.config.activityCheckIntervalMs) };
      return;
    }
    const now = this.clock.now();
    this.activityCheck = { paced, handle: this.clock.setTimeout(this.onActivityCheck, this.nextPacedStepAt(now) - now) };
  }

  private readonly onActivityCheck = () => {
    const paced = this.activityCheck?.paced === true;
    if (paced) this.activityCheck = null;
    this.checkActivity(paced);
    this.armActivityCheck();
  };

  /**
   * The shell told of another window in front. Each second's step reads it; paced, the
   * seconds since the last step were spent in the window in front until now, and the
   * next segment starts at once.
   */
  private foregroundChanged(): void {
    if (!this.activityCheck?.paced) return;
    if (this.creditUpToNow() !== null) return;
    this.segments.givePendingTotals();
    void this.segments.flushAppSegment(false);
  }

  checkActivity(paced = false): void {
    const now = this.clock.now();
    if (this.tick.gapSince(now) > MAX_TICK_GAP_MS) {
      if (this.creditUpToNow() !== null) return;
    }
    // A paced step comes after several seconds: all but the last count as the status they had,
    // as they would on a step each second.
    const second = this.config.activityCheckIntervalMs;
    if (paced && this.tick.gapSince(now) > second) {
      const mono = this.clock.monotonic();
      this.updateAccumulatedTime(now - second, mono === undefined ? undefined : mono - second);
    }
    const status = this.getActivityStatus();
    const previous = this.isTracking() ? this.lastStatus : 'away';
    this.log.debug(`${TAG} 🔍 Activity check:`, {
      status,
      previous,
      idleSeconds: this.idleSeconds(),
      idleThreshold: this.config.idleThresholdSeconds,
      awayThreshold: this.awayThresholdSeconds(),
      lastActivity: iso(this.lastActivityTime),
    });
    if (status === 'idle' && previous === 'active') {
      this.idleStartTime = now;
      this.log.info(`${TAG} ⏸️ User became IDLE (threshold hit)`);
      this.reportStatus('idle');
    } else if (status === 'away' && previous !== 'away') {
      this.idleStartTime ??= now;
      this.log.info(`${TAG} 💤 User became AWAY (extended idle)`);
      this.reportStatus('away');
    } else if (status === 'active' && previous !== 'active') {
      this.log.info(`${TAG} ▶️ User became ACTIVE (resumed activity)`);
      this.idleStartTime = null;
      this.reportStatus('active');
    }
    this.lastStatus = status;
    if (this.creditUpToNow() !== null) return;
    void this.segments.flushAppSegment(false);
    this.maybeCheckpoint();
  }

  /** Credits the time up to now; on a suspend gap starts the automatic stop and answers the gap's start. */
  private creditUpToNow(): number | null {
    const suspendedAt = this.updateAccumulatedTime();
    if (suspendedAt !== null) void this.triggerSuspendAutoStop(suspendedAt);
    return suspendedAt;
  }

  /**
   * The accounting step: credits the whole seconds since the previous step.
   * Answers the previous step's time when the gap was a suspend (nothing is
   * credited then), else null.
   */
  updateAccumulatedTime(now = this.clock.now(), monotonic = this.clock.monotonic()): number | null {
    if (!this.isTracking()) return null;
    const step = this.tick.step(now, monotonic);
    if (step.kind === 'suspend') return step.at;
    if (step.kind === 'none') return null;
    const credited = step.seconds;

    const entry = this.currentEntry!;
    if (entry.entry_type === 'break' || this.templateBreakActive) {
      this.totals.credit('break', credited);
      this.segments.queueAppTick(credited, 'break');
      this.log.debug(`${TAG} ☕ +${credited}s`);
    } else if (this.lastStatus === 'active') {
      this.totals.credit('productive', credited);
      this.segments.queueAppTick(credited, 'productive');
      this.log.debug(`${TAG} ✅ +${credited}s`);
    } else {
      this.totals.credit('idle', credited);
      this.segments.queueAppTick(credited, 'idle');
      this.log.debug(`${TAG} ⏸️ +${credited}s`);
    }
    const parts = this.sessionParts();
    Object.assign(entry, parts, { last_activity_at: iso(this.lastActivityTime || now), updated_at: iso(now) });
    this.emitTime();
    this.onEntryUpdate?.(entry);
    return null;
  }

  // --- lifecycle ----------------------------------------------------------------

  async startTracking(projectId: string | null | undefined, entryType = 'work', templateId?: string | null): Promise<TimeEntry> {
    if (this.currentEntry?.is_active) {
      this.log.info(`${TAG} Already tracking. Stop current entry first.`);
      return this.currentEntry;
    }
    const now = this.clock.now();
    const startIso = iso(now);
    this.lastActivityTime = now;
    this.micHeldAtMs = 0;
    this.idleStartTime = null;
    this.tick.restart(now, this.clock.monotonic());
    this.lastStatus = 'active';
    this.counts.reset();
    this.syncLock.clear();
    this.segments.resetAppTrackingState();
    this.stopActivityMonitoring();
    this.stopSyncInterval();

    const request = { project_id: projectId ?? null, entry_type: entryType, start_time: startIso, template_id: templateId ?? null };
    let created: TimeEntry;
    try {
      try {
        created = await this.data.createTimeEntry(request);
      } catch (err) {
        if (!isOpenEntryConflict(err)) throw err;
        this.log.warn(`${TAG} Detected existing open entry; attempting safe finalize before retrying start.`);
        try {
          const open = await this.data.getActiveTimeEntry();
          if (open) await withTimeout(this.clock, this.closeStoredOpenEntry(open), WRITE_TIMEOUT_MS, 'finalize previous open entry');
        } catch (closeErr) {
          this.log.warn(`${TAG} Failed to finalize previous open entry before retrying start:`, closeErr);
        }
        created = await this.data.createTimeEntry(request);
      }
    } catch (err) {
      const e = err as { message?: string; code?: unknown; details?: unknown; hint?: unknown };
      this.log.error(`${TAG} ❌ Failed to create entry in database:`, err);
      this.log.error(`${TAG} ❌ Error details:`, { message: e?.message || 'Unknown error', code: e?.code, details: e?.details, hint: e?.hint });
      throw err;
    }
    this.log.info(`${TAG} ✅ Entry created in database:`, created.id);
    const entry = startedEntry(created, startIso, templateId);
    this.currentEntry = entry;
    this.shownEntry = entry;
    this.shownStatus = 'active';
    this.totals.markSessionStart();
    this.templateBreakActive = false;
    this.segments.resetContextSwitches();
    this.publish();
    this.log.info(`${TAG} Session started at:`, { entryType, ...this.dayTotals() });

    this.startActivityMonitoring();
    this.startSyncInterval();
    this.log.info(`${TAG} Started tracking:`, entry.id);
    this.onEntryUpdate?.(entry);

    void (async () => {
      try {
        await this.data.startActivityMetrics();
        const snapshot = await this.data.getActivityMetrics();
        if (this.currentEntry === entry) this.counts.seedBase(snapshot);
      } catch (err) {
        this.log.warn(`${TAG} Unable to start detailed metrics tracking`, err);
      }
      try {
        await this.segments.flushAppSegment(true);
      } catch (err) {
        this.log.warn(`${TAG} Unable to initialize app segment on start`, err);
      }
    })();
    return entry;
  }

  startBreak(projectId: string | null | undefined, templateId?: string | null): Promise<TimeEntry> {
    return this.startTracking(projectId, 'break', templateId);
  }

  /** Closes an entry found open in the store at its last saved duration. */
  async closeStoredOpenEntry(stored: TimeEntry): Promise<TimeEntry> {
    const { endIso, duration, parts } = storedEntryClosing(stored, this.clock.now());
    await this.data.checkpointTracking(stored.id, {
      end_time: endIso,
      duration,
      break_time: parts.break_time,
      is_active: false,
      productive_time: parts.productive_time,
      idle_time: parts.idle_time,
    });
    return { ...stored, ...parts, end_time: endIso, duration, is_active: false, updated_at: endIso };
  }

  // --- checkpoints ----------------------------------------------------------------

  startSyncInterval(): void {
    this.checkpoints.arm();
  }

  stopSyncInterval(): void {
    this.checkpoints.disarm();
  }

  maybeCheckpoint(): void {
    this.checkpoints.maybe();
  }

  private takeSyncLock(force: boolean): number | null {
    return this.syncLock.take(force);
  }

  private releaseSyncLock(token: number): void {
    this.syncLock.release(token);
  }

  async syncCurrentEntry(): Promise<void> {
    const entry = this.currentEntry;
    if (!entry) return;
    const token = this.takeSyncLock(false);
    if (token === null) return;
    try {
      if (this.creditUpToNow() !== null) return;
      const now = this.clock.now();
      const duration = toSafeNonNegativeInt((now - Date.parse(entry.start_time)) / 1000);
      const parts = balanceEntryParts(this.sessionParts(), duration, entry.entry_type === 'break');
      this.log.info(`${TAG} Syncing entry to database:`, { id: entry.id, ...parts, day: this.dayTotals() });
      const read = await this.readActivityDeltaBestEffort();
      const switches = this.segments.contextSwitchesEffectiveCount;
      try {
        await this.writeWithCounts(
          entry.id,
          { ...parts, duration, context_switches_count: switches, last_activity_at: entry.last_activity_at, is_active: true },
          read,
          'checkpointTracking',
        );
        if (this.currentEntry === entry) Object.assign(entry, parts, { context_switches_count: switches });
        this.log.info(`${TAG} ✅ Sync successful`);
      } catch (err) {
        this.log.warn(`${TAG} ❌ Sync failed:`, err);
      }
    } finally {
      this.releaseSyncLock(token);
    }
  }

  private writeWithCounts(id: string, fields: Parameters<TrackerData['checkpointTracking']>[1], read: DeltaRead | null, label: string): Promise<void> {
    return this.counts.write(id, fields, read, label);
  }

  /** The input counts since the stored base; the first snapshot only becomes the base. */
  readActivityDelta(): Promise<DeltaRead> {
    return this.counts.read();
  }

  readActivityDeltaBestEffort(): Promise<DeltaRead | null> {
    return this.counts.readBestEffort();
  }

  // --- stopping ------------------------------------------------------------------

  private sleep(ms: number): Promise<void> {
    return new Promise((resolve) => this.clock.setTimeout(resolve, ms));
  }

  async stopTracking(options: StopOptions = {}): Promise<TimeEntry | null> {
    const entry = this.currentEntry;
    if (!entry) return this.stopStoredEntry();

    this.stopSyncInterval();
    const waitUntil = this.clock.now() + STOP_WAIT_FOR_SYNC_MS;
    while (this.syncLock.busy && this.clock.now() < waitUntil) await this.sleep(STOP_WAIT_POLL_MS);
    const token = this.takeSyncLock(true)!;

    // A stop right after a wake, before any tick saw the gap, ends at the gap.
    const suspendedAt = this.updateAccumulatedTime();
    const endMs = options.finalizeAtMs ?? suspendedAt ?? this.clock.now();
    const { duration, parts, discarded, endIso } = stopFigures(entry, this.sessionParts(), endMs, options);

    const read = await this.readActivityDeltaBestEffort();
    await this.segments.flushAppSegment(false);
    if (discarded > 0) this.segments.trimUnpersistedAppIdle(discarded, options.discardIdleSinceMs);
    await this.segments.finalizeCurrentAppSegment(true);
    const switches = this.segments.contextSwitchesEffectiveCount;
    this.log.info(`${TAG} Stopped tracking:`, { id: entry.id, duration, ...parts, day: this.dayTotals() });

    try {
      await this.writeWithCounts(
        entry.id,
        { end_time: endIso, duration, break_time: parts.break_time, is_active: false, productive_time: parts.productive_time, idle_time: parts.idle_time, context_switches_count: switches },
        read,
        'final checkpointTracking',
      );
      this.log.info(`${TAG} ✅ Final entry saved to database`);
    } catch (err) {
      this.log.error(`${TAG} ❌ Failed to save final entry:`, err);
      this.releaseSyncLock(token);
      this.startSyncInterval();
      throw err;
    }

    const closed: TimeEntry = {
      ...entry,
      ...parts,
      end_time: endIso,
      duration,
      is_active: false,
      context_switches_count: switches,
      updated_at: iso(endMs),
    };
    this.micHeldAtMs = 0;
    if (discarded > 0) {
      this.totals.dropIdle(discarded);
      this.emitTime();
    }
    this.stopActivityMonitoring();
    this.stopSyncInterval();
    this.releaseSyncLock(token);
    this.tick.clear();
    void this.data.stopActivityMetrics().catch(() => {});
    this.onEntryUpdate?.(closed);
    this.templateBreakActive = false;
    this.currentEntry = null;
    this.shownEntry = closed;
    this.segments.resetAppTrackingState();
    this.publish();
    return closed;
  }

  private async stopStoredEntry(): Promise<TimeEntry | null> {
    try {
      const open = await this.data.getActiveTimeEntry();
      if (!open) {
        this.log.info(`${TAG} No active entry to stop (memory + DB).`);
        return null;
      }
      const closed = await withTimeout(this.clock, this.closeStoredOpenEntry(open), WRITE_TIMEOUT_MS, 'finalize orphan active entry');
      this.log.info(`${TAG} 🧯 Finalized open DB entry without in-memory state:`, closed.id);
      this.shownEntry = closed;
      this.publish();
      this.onEntryUpdate?.(closed);
      return closed;
    } catch (err) {
      this.log.error(`${TAG} ❌ Failed to stop tracking (no in-memory entry):`, err);
      throw err;
    }
  }

  async triggerSuspendAutoStop(atMs: number): Promise<void> {
    if (this.suspendStopInFlight || !this.isTracking()) return;
    this.suspendStopInFlight = true;
    const endIso = iso(atMs);
    this.log.info(`${TAG} 💤 Wake after suspend — closing the session as of`, endIso);
    try {
      await this.stopTracking({ finalizeAtMs: atMs });
      // The person did not stop it: nothing is shown as just closed.
      this.shownEntry = null;
      this.publish();
      this.onSuspendAutoStop?.(endIso);
    } catch (err) {
      this.log.error(`${TAG} Failed to auto-stop after suspend:`, err);
    } finally {
      this.suspendStopInFlight = false;
    }
  }

  /** The backend's power event: the machine is suspending or its lid closed. */
  stopForPowerEvent(): Promise<void> {
    return this.triggerSuspendAutoStop(this.clock.now());
  }

  // --- tear-down -------------------------------------------------------------------

  resetRuntimeState(reason = 'profile switch'): void {
    this.stopActivityMonitoring();
    this.stopSyncInterval();
    this.currentEntry = null;
    this.micHeldAtMs = 0;
    this.syncLock.clear();
    this.counts.reset();
    this.totals.markSessionStart();
    this.templateBreakActive = false;
    this.tick.clear();
    this.segments.resetAppTrackingState();
    this.shownEntry = null;
    this.publish();
    this.log.info(`${TAG} Runtime state reset:`, reason);
  }

  destroy(): void {
    this.stopActivityMonitoring();
    this.stopSyncInterval();
    this.log.info(`${TAG} Destroyed`);
  }
}

let instance: TimeTracker | null = null;

/** The window's single engine, created with the given settings on the first call. */
export function getTimeTracker(config?: Partial<TrackerConfig>): TimeTracker {
  instance ??= new TimeTracker(config, { pace: pagePace });
  return instance;
}
