// Application segments: spans of one application and window title inside a
// running entry, each with its own seconds and input intensity, written as
// usage rows. A finished segment is held back one step so that a short one
// after it can be merged into it:
//
//   foreground: [editor 40 s][chat 3 s][editor 20 s]
//   rows:       [editor 43 s]          [editor 20 s]
import type { TimeEntry } from '../../kit/data/records';
import type { TrackerClock } from './clock';
import { iso } from './clock';
import { APP_SEGMENT_MERGE_SECONDS, CONTEXT_SWITCH_MIN_SECONDS } from './config';
import { toSafeNonNegativeInt } from './accounting';
import { normalizeAppName, normalizeWindowTitle } from './appNames';
import { computeIntensityScore, type ActivityMetricsSnapshot } from './intensity';
import type { TrackerData } from '../../kit/data/trackerData';
import type { TrackerLog } from './trackerLog';

const TAG = '[TIME_TRACKER]';

export type TickKind = 'productive' | 'idle' | 'break';

export interface AppSegment {
  appName: string;
  windowTitle: string;
  iconKey?: string;
  startTimeIso: string;
  startMs: number;
  productiveTime: number;
  idleTime: number;
  breakTime: number;
  metricsBaseline: ActivityMetricsSnapshot | null;
  startedFromSwitch: boolean;
}

interface AppSnapshot {
  appName: string;
  windowTitle: string;
  iconKey?: string;
}

export interface ContextSwitchStats {
  raw: number;
  effective: number;
  lastSwitchAt: string | undefined;
  lastSwitchApp: string | undefined;
}

const secondsOf = (s: AppSegment) =>
  toSafeNonNegativeInt(s.productiveTime) + toSafeNonNegativeInt(s.idleTime) + toSafeNonNegativeInt(s.breakTime);

export class AppSegments {
  appSegment: AppSegment | null = null;
  pendingAppSegment: AppSegment | null = null;
  pendingAppTotals = { productive: 0, idle: 0, breakTime: 0 };
  appFlushInProgress = false;
  readonly appIconCache = new Map<string, string>();
  contextSwitchesRawCount = 0;
  contextSwitchesEffectiveCount = 0;
  lastContextSwitchAtMs: number | null = null;
  lastContextSwitchApp: string | undefined;
  lastEffectiveAppName: string | undefined;

  constructor(
    private readonly data: TrackerData,
    private readonly clock: TrackerClock,
    private readonly log: TrackerLog,
    /** The running entry, or none. */
    private readonly entry: () => TimeEntry | null,
  ) {}

  queueAppTick(seconds: number, kind: TickKind): void {
    const s = toSafeNonNegativeInt(seconds);
    if (kind === 'productive') this.pendingAppTotals.productive += s;
    else if (kind === 'idle') this.pendingAppTotals.idle += s;
    else this.pendingAppTotals.breakTime += s;
  }

  private active(): boolean {
    return Boolean(this.entry()?.is_active);
  }

  private async getActiveAppSnapshot(fresh: boolean): Promise<AppSnapshot | null> {
    try {
      const win = await this.data.getActiveAppWindow(fresh);
      if (!win) return null;
      const appName = normalizeAppName((win.app_name ?? '').trim());
      if (!appName) return null;
      const windowTitle = normalizeWindowTitle((win.window_title ?? '').trim(), appName);
      const exePath = (win.exe_path ?? '').trim();
      const cacheKey = exePath || appName;
      let iconKey = this.appIconCache.get(cacheKey);
      if (!iconKey) {
        const found = await this.data.getAppIconKey({ appName, exePath: exePath || null });
        if (found) {
          iconKey = found;
          this.appIconCache.set(cacheKey, found);
        }
      }
      return { appName, windowTitle, iconKey };
    } catch {
      return null;
    }
  }

  /** Gives the seconds credited since the last flush to the open segment. */
  givePendingTotals(): void {
    const seg = this.appSegment;
    const p = this.pendingAppTotals;
    if (!seg || (p.productive === 0 && p.idle === 0 && p.breakTime === 0)) return;
    seg.productiveTime += p.productive;
    seg.idleTime += p.idle;
    seg.breakTime += p.breakTime;
    this.pendingAppTotals = { productive: 0, idle: 0, breakTime: 0 };
  }

  async flushAppSegment(force: boolean): Promise<void> {
    if (!this.active() || this.appFlushInProgress) return;
    this.appFlushInProgress = true;
    try {
      // A segment's start and the final save ask the shell; a tick takes its last word.
      const snap = await this.getActiveAppSnapshot(force);
      if (!snap) {
        this.givePendingTotals();
        return;
      }
      const open = this.appSegment;
      const appChanged = open !== null && open.appName !== snap.appName;
      if (appChanged) {
        this.contextSwitchesRawCount += 1;
        this.lastContextSwitchAtMs = this.clock.now();
        this.lastContextSwitchApp = snap.appName;
      }
      if (force || !open || appChanged || open.windowTitle !== snap.windowTitle) {
        await this.finalizeCurrentAppSegment(false);
        await this.startNewAppSegment(snap, appChanged);
      }
      const seg = this.appSegment;
      if (seg && !seg.iconKey && snap.iconKey) seg.iconKey = snap.iconKey;
      this.givePendingTotals();
    } catch (err) {
      this.log.warn(`${TAG} App segment flush failed`, err);
    } finally {
      this.appFlushInProgress = false;
    }
  }

  private async startNewAppSegment(snap: AppSnapshot, fromSwitch: boolean): Promise<void> {
    let baseline: ActivityMetricsSnapshot | null = null;
    try {
      baseline = await this.data.getActivityMetrics();
    } catch {
      baseline = null;
    }
    const now = this.clock.now();
    this.appSegment = {
      appName: snap.appName,
      windowTitle: snap.windowTitle,
      iconKey: snap.iconKey,
      startTimeIso: iso(now),
      startMs: now,
      productiveTime: 0,
      idleTime: 0,
      breakTime: 0,
      metricsBaseline: baseline,
      startedFromSwitch: fromSwitch,
    };
  }

  private async writeHeld(): Promise<void> {
    const held = this.pendingAppSegment;
    this.pendingAppSegment = null;
    if (held) await this.persistAppSegment(held);
  }

  async finalizeCurrentAppSegment(writeAll = false): Promise<void> {
    if (!this.entry()) {
      this.appSegment = null;
      this.pendingAppSegment = null;
      return;
    }
    const seg = this.appSegment;
    if (!seg) {
      if (writeAll) await this.writeHeld();
      return;
    }
    this.appSegment = null;
    const total = secondsOf(seg);
    if (total === 0) {
      if (writeAll) await this.writeHeld();
      return;
    }
    const held = this.pendingAppSegment;
    if (!held) {
      this.pendingAppSegment = seg;
      if (writeAll) await this.writeHeld();
      return;
    }
    if (total < APP_SEGMENT_MERGE_SECONDS) {
      held.productiveTime += seg.productiveTime;
      held.idleTime += seg.idleTime;
      held.breakTime += seg.breakTime;
      if (writeAll) await this.writeHeld();
      return;
    }
    await this.writeHeld();
    this.pendingAppSegment = seg;
    if (writeAll) await this.writeHeld();
  }

  async persistAppSegment(seg: AppSegment): Promise<void> {
    const entry = this.entry();
    if (!entry) return;
    const productive = toSafeNonNegativeInt(seg.productiveTime);
    const idle = toSafeNonNegativeInt(seg.idleTime);
    const brk = toSafeNonNegativeInt(seg.breakTime);
    const total = productive + idle + brk;
    if (total === 0) return;
    this.recordEffectiveContextSwitch(seg, total);
    try {
      let intensity: number | undefined;
      if (seg.metricsBaseline) {
        const now = await this.data.getActivityMetrics().catch(() => null);
        if (now) {
          const base = seg.metricsBaseline;
          const d = (a: number, b: number) => Math.max(0, (Number(a) || 0) - (Number(b) || 0));
          const score = computeIntensityScore({
            keys: d(now.keystrokes, base.keystrokes),
            clicks: d(now.mouse_clicks, base.mouse_clicks),
            scrolls: d(now.scroll_events, base.scroll_events),
            mouseDistancePx: d(now.mouse_distance_px, base.mouse_distance_px),
          });
          if (score > 0) intensity = score;
        }
      }
      await this.data.insertAppEntry({
        time_entry_id: entry.id,
        project_id: entry.project_id ?? null,
        app_name: seg.appName,
        window_title: seg.windowTitle || undefined,
        icon_key: seg.iconKey ?? null,
        start_time: seg.startTimeIso,
        end_time: iso(seg.startMs + total * 1000),
        duration: total,
        productive_time: productive,
        idle_time: idle,
        break_time: brk,
        avg_intensity: intensity,
        peak_intensity: intensity,
      });
    } catch (err) {
      this.log.warn(`${TAG} Failed to persist app segment`, err);
    }
  }

  private recordEffectiveContextSwitch(seg: AppSegment, total: number): void {
    if (total < CONTEXT_SWITCH_MIN_SECONDS) return;
    if (this.lastEffectiveAppName === undefined) {
      this.lastEffectiveAppName = seg.appName;
      return;
    }
    if (seg.appName === this.lastEffectiveAppName) return;
    this.contextSwitchesEffectiveCount += 1;
    this.lastEffectiveAppName = seg.appName;
    const entry = this.entry();
    if (entry) entry.context_switches_count = this.contextSwitchesEffectiveCount;
  }

  /** Takes idle seconds back from segments not yet written; written ones keep theirs. */
  trimUnpersistedAppIdle(seconds: number, sinceMs?: number): void {
    let left = toSafeNonNegativeInt(seconds);
    const startedBySince = (s: AppSegment | null) => sinceMs === undefined || (s !== null && s.startMs <= sinceMs);
    const take = (available: number) => {
      const n = Math.min(left, Math.max(0, available));
      left -= n;
      return n;
    };
    if (left > 0 && startedBySince(this.appSegment)) this.pendingAppTotals.idle -= take(this.pendingAppTotals.idle);
    for (const seg of [this.appSegment, this.pendingAppSegment]) {
      if (left > 0 && seg && startedBySince(seg)) seg.idleTime -= take(seg.idleTime);
    }
  }

  resetContextSwitches(): void {
    this.contextSwitchesRawCount = 0;
    this.contextSwitchesEffectiveCount = 0;
    this.lastContextSwitchAtMs = null;
    this.lastContextSwitchApp = undefined;
    this.lastEffectiveAppName = undefined;
  }

  resetAppTrackingState(): void {
    this.appSegment = null;
    this.pendingAppSegment = null;
    this.pendingAppTotals = { productive: 0, idle: 0, breakTime: 0 };
    this.appFlushInProgress = false;
    this.resetContextSwitches();
  }

  getContextSwitchStats(): ContextSwitchStats {
    return {
      raw: this.contextSwitchesRawCount,
      effective: this.contextSwitchesEffectiveCount,
      lastSwitchAt: this.lastContextSwitchAtMs === null ? undefined : iso(this.lastContextSwitchAtMs),
      lastSwitchApp: this.lastContextSwitchApp,
    };
  }
}
