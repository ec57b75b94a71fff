// What a checkpoint carries besides the entry's times: the input counts since
// the last stored ones, and the in-flight mark that keeps heartbeats and the
// final write from overlapping.
import { withTimeout, type TrackerClock } from './clock';
import { METRICS_READ_TIMEOUT_MS, STALE_SYNC_LOCK_MS, WRITE_TIMEOUT_MS } from './config';
import { ZERO_DELTA, metricsDelta, type ActivityDelta, type ActivityMetricsSnapshot } from './intensity';
import type { TrackerData } from '../../kit/data/trackerData';
import type { TrackerLog } from './trackerLog';

const TAG = '[TIME_TRACKER]';

/** A read of the input counters: the delta to send and the snapshot it reaches. */
export interface DeltaRead {
  delta: ActivityDelta;
  snapshot: ActivityMetricsSnapshot | null;
  base: ActivityMetricsSnapshot | null;
}

export class CheckpointCounts {
  private lastSnapshot: ActivityMetricsSnapshot | null = null;
  /** A write whose input counts are not yet known to be stored or refused. */
  private carrier: Promise<unknown> | null = null;

  constructor(
    private readonly data: TrackerData,
    private readonly clock: TrackerClock,
    private readonly log: TrackerLog,
    private readonly isTracking: () => boolean,
  ) {}

  reset(): void {
    this.lastSnapshot = null;
    this.carrier = null;
  }

  /** The first snapshot of a session becomes the base, unless a read already set one. */
  seedBase(snapshot: ActivityMetricsSnapshot | null): void {
    if (snapshot && !this.lastSnapshot) this.lastSnapshot = snapshot;
  }

  /** The input counts since the stored base; the first snapshot only becomes the base. */
  async read(): Promise<DeltaRead> {
    const zero: DeltaRead = { delta: { ...ZERO_DELTA }, snapshot: null, base: this.lastSnapshot };
    if (!this.isTracking()) return zero;
    const snapshot = await this.data.getActivityMetrics();
    if (!snapshot) return zero;
    const base = this.lastSnapshot;
    if (!base) {
      this.lastSnapshot = snapshot;
      return { ...zero, base: snapshot };
    }
    return { delta: metricsDelta(base, snapshot), snapshot, base };
  }

  async readBestEffort(): Promise<DeltaRead | null> {
    if (this.carrier) {
      this.log.info(`${TAG} Activity delta read skipped:`, 'the previous counts are not confirmed yet');
      return null;
    }
    try {
      return await withTimeout(this.clock, this.read(), METRICS_READ_TIMEOUT_MS, 'readActivityDelta');
    } catch (err) {
      this.log.warn(`${TAG} Activity delta read skipped:`, err);
      return null;
    }
  }

  /**
   * Sends a checkpoint with the counts of `read`. The counts' base moves only
   * once the backend has stored them, so a refused write loses no counts and a
   * stored one is never sent again; while a write's fate is unknown (it timed
   * out), later checkpoints carry no counts.
   */
  async write(id: string, fields: Parameters<TrackerData['checkpointTracking']>[1], read: DeltaRead | null, label: string): Promise<void> {
    const write = this.data.checkpointTracking(id, fields, read ? read.delta : undefined);
    if (read?.snapshot) {
      const carrier = write.then(
        () => {
          if (this.lastSnapshot === read.base) this.lastSnapshot = read.snapshot;
        },
        () => {},
      );
      this.carrier = carrier;
      void carrier.finally(() => {
        if (this.carrier === carrier) this.carrier = null;
      });
    }
    await withTimeout(this.clock, write, WRITE_TIMEOUT_MS, label);
  }
}

/** The in-flight mark of entry writes; a mark older than the stale limit is taken over. */
export class SyncLock {
  busy = false;
  private startedAtMs = 0;
  private token = 0;

  constructor(
    private readonly clock: TrackerClock,
    private readonly log: TrackerLog,
  ) {}

  /** Takes the mark; answers its token, or null when a fresh one is held. */
  take(force: boolean): number | null {
    const now = this.clock.now();
    if (this.busy && !force) {
      const age = now - this.startedAtMs;
      if (age < STALE_SYNC_LOCK_MS) return null;
      this.log.warn(`${TAG} Clearing stale sync lock after timeout:`, `${age}ms`);
    }
    this.busy = true;
    this.startedAtMs = now;
    return ++this.token;
  }

  release(token: number): void {
    if (token === this.token) this.busy = false;
  }

  clear(): void {
    this.busy = false;
  }
}
