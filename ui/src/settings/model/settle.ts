// Writes that wait for a burst to settle: one pending action per key, the
// newest replacing the older and restarting its wait; `flush` runs them all now.

export const SETTLE_MS = 450;

export interface Timers {
  set: (fn: () => void, ms: number) => unknown;
  clear: (handle: unknown) => void;
}

const windowTimers: Timers = {
  set: (fn, ms) => setTimeout(fn, ms),
  clear: (h) => clearTimeout(h as ReturnType<typeof setTimeout>),
};

export class SettleQueue {
  private pending = new Map<string, { action: () => void; handle: unknown }>();
  constructor(private readonly timers: Timers = windowTimers) {}

  schedule(key: string, action: () => void, ms = SETTLE_MS): void {
    this.cancel(key);
    const handle = this.timers.set(() => {
      this.pending.delete(key);
      action();
    }, ms);
    this.pending.set(key, { action, handle });
  }

  /** Runs a pending action for the key at once, if there is one. */
  flushKey(key: string): void {
    const p = this.pending.get(key);
    if (!p) return;
    this.cancel(key);
    p.action();
  }

  flush(): void {
    for (const key of [...this.pending.keys()]) this.flushKey(key);
  }

  has(key: string): boolean {
    return this.pending.has(key);
  }

  private cancel(key: string): void {
    const p = this.pending.get(key);
    if (!p) return;
    this.timers.clear(p.handle);
    this.pending.delete(key);
  }
}
