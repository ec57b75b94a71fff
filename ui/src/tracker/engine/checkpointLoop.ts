// When the running entry's heartbeat checkpoints fall due: a one-shot timer
// shortly after a start, then one on the tick once the interval has passed.
import type { TimerHandle, TrackerClock } from './clock';
import { FIRST_CHECKPOINT_DELAY_MS } from './config';
import type { TrackerLog } from './trackerLog';

const TAG = '[TIME_TRACKER]';

export class CheckpointLoop {
  private firstTimer: TimerHandle | null = null;
  private lastAtMs = 0;

  constructor(
    private readonly clock: TrackerClock,
    private readonly log: TrackerLog,
    private readonly intervalMinutes: () => number,
    private readonly isTracking: () => boolean,
    private readonly checkpoint: () => void,
  ) {}

  /** Arms the first checkpoint after a start. */
  arm(): void {
    if (this.firstTimer !== null) this.clock.clearTimeout(this.firstTimer);
    this.firstTimer = this.clock.setTimeout(() => {
      this.firstTimer = null;
      if (!this.isTracking()) return;
      this.lastAtMs = this.clock.now();
      this.checkpoint();
    }, FIRST_CHECKPOINT_DELAY_MS);
    this.log.info(`${TAG} Checkpoint loop armed:`, `${Math.round(this.intervalMinutes() * 60_000)}ms`);
  }

  disarm(): void {
    if (this.firstTimer !== null) this.clock.clearTimeout(this.firstTimer);
    this.firstTimer = null;
    this.lastAtMs = 0;
  }

  /** When the next checkpoint falls due on the tick (before the first, on the next one); none while nothing runs. */
  nextDueAt(): number | null {
    const interval = this.intervalMinutes() * 60_000;
    if (!this.isTracking() || !Number.isFinite(interval) || interval <= 0) return null;
    return this.lastAtMs === 0 ? 0 : this.lastAtMs + interval;
  }

  /** On the tick: checkpoints when the interval has passed since the last one. */
  maybe(): void {
    if (!this.isTracking()) return;
    const interval = this.intervalMinutes() * 60_000;
    if (!Number.isFinite(interval) || interval <= 0) return;
    const now = this.clock.now();
    if (this.lastAtMs === 0 || now - this.lastAtMs >= interval) {
      this.lastAtMs = now;
      this.checkpoint();
    }
  }
}
