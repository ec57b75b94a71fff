// Background sync: while the profile's `background_sync` is on, a whole sync
// (forced push, then pull) every 5 minutes in the tracker window. Started once
// per window; each evaluation reads the setting again and sets or clears the
// interval. The tracker window evaluates again when another window announces
// a profile change (the settings dialog lives in the dashboard window).
import { messageOf } from './cloudErrors';
import type { Timers } from './syncSchedule';
import type { SyncLog } from './syncTypes';

export const BACKGROUND_SYNC_INTERVAL_MS = 300_000;
/** The in-document event that asks for an evaluation. */
export const BACKGROUND_SYNC_CHANGED_EVENT = 'candle:background-sync-changed';

export interface AutoSyncDeps {
  inShell: () => boolean;
  /** The window's `view` parameter: background sync never runs in "dashboard" or "mini". */
  view: string;
  /** The current profile's `background_sync` (any truthy value is on); may throw. */
  readBackgroundSync: () => Promise<unknown>;
  syncNow: (reason: string) => Promise<unknown>;
  timers: Timers;
  log: SyncLog;
  /** Installs the in-document listener; the handler evaluates again. */
  onSettingsChanged: (handler: () => void) => void;
}

export function createAutoSync(deps: AutoSyncDeps) {
  let interval: unknown = null;
  let initialised = false;

  async function isEnabled(): Promise<boolean> {
    if (!deps.inShell() || deps.view === 'dashboard' || deps.view === 'mini') return false;
    try {
      return Boolean(await deps.readBackgroundSync());
    } catch (error) {
      deps.log.warn('[AUTO_SYNC] Unable to read user settings', messageOf(error));
      return false;
    }
  }

  async function step(reason: string): Promise<void> {
    if (!deps.inShell()) {
      deps.log.info('[AUTO_SYNC] Skipped (not in desktop app).');
      return;
    }
    if (!(await isEnabled())) {
      deps.log.info('[AUTO_SYNC] Skipped (background sync disabled).');
      return;
    }
    await deps.syncNow(`auto-${reason}`);
  }

  /**
   * Reads the setting and sets or clears the interval. Switching it on syncs
   * at once; an evaluation that finds it already on leaves the running interval.
   */
  async function evaluate(): Promise<void> {
    const on = await isEnabled();
    if (!on) {
      if (interval !== null) deps.timers.clearInterval(interval);
      interval = null;
      return;
    }
    if (interval !== null) return;
    interval = deps.timers.setInterval(() => void step('background'), BACKGROUND_SYNC_INTERVAL_MS);
    await step('startup');
  }

  /** Acts once per window. */
  function startAutoSync(): void {
    if (initialised) return;
    initialised = true;
    deps.onSettingsChanged(() => void evaluate());
    void evaluate();
  }

  return { startAutoSync, evaluate, isRunning: () => interval !== null };
}

export type AutoSync = ReturnType<typeof createAutoSync>;
