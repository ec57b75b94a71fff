// This window's sync module: the engines wired to the shell's bridge, the
// window's cloud client and the profile. Each window has its own state; only
// the tracker window runs the schedule and background sync.
import { readEntryParams } from '../kit/shell/roles';
import { cloudClient, isCloudConfigured } from '../cloud/cloudClient';
import { broadcastDataChanged } from '../kit/services/dataChanged';
import { invoke, isInsideShell, type InvokeArgs } from '../kit/shell';
import { UserApi } from '../user/UserProvider';
import { BACKGROUND_SYNC_CHANGED_EVENT, createAutoSync } from './autoSync';
import { createSyncCloud } from './cloudRows';
import { createSyncDiagnostics } from './diagnostics';
import { syncCommands } from './syncCommands';
import { createCloudPull } from './syncPull';
import { createSyncPush } from './syncPush';
import { createSyncSchedule, type Timers } from './syncSchedule';
import type { SyncEnvironment } from './syncTypes';

const env: SyncEnvironment = {
  inShell: isInsideShell,
  cloudConfigured: isCloudConfigured,
  now: () => Date.now(),
  log: {
    info: (message, data) => (data === undefined ? console.info(message) : console.info(message, data)),
    warn: (message, data) => (data === undefined ? console.warn(message) : console.warn(message, data)),
  },
};
const timers: Timers = {
  setInterval: (fn, ms) => window.setInterval(fn, ms),
  clearInterval: (handle) => window.clearInterval(handle as number),
};
const commands = syncCommands((cmd, args) => invoke(cmd, ...([args] as InvokeArgs<typeof cmd>)));
const cloud = createSyncCloud(cloudClient);

const push = createSyncPush({ ...env, commands, cloud });
const pull = createCloudPull({ ...env, commands, cloud, announce: broadcastDataChanged });
const schedule = createSyncSchedule({ push, pull, inShell: env.inShell, cloudConfigured: env.cloudConfigured, timers });
const autoSync = createAutoSync({
  inShell: env.inShell,
  view: readEntryParams().view,
  readBackgroundSync: async () => (await UserApi.getCurrentUser())?.background_sync,
  syncNow: schedule.syncNow,
  timers,
  log: env.log,
  onSettingsChanged: (handler) => window.addEventListener(BACKGROUND_SYNC_CHANGED_EVENT, handler),
});
const diagnostics = createSyncDiagnostics({ commands, cloud, inShell: env.inShell, cloudConfigured: env.cloudConfigured });

export const runSyncPush = push.run;
export const startCloudPull = pull.startCloudPull;
export const {
  runSyncCycle,
  startSyncSchedule,
  stopSyncSchedule,
  /** A forced push now, e.g. `requestSyncPush('onboarding-complete')`; always resolves. */
  requestSyncPush,
  syncNow,
  pullCloudChanges,
} = schedule;
export const startAutoSync = autoSync.startAutoSync;
/** Reads `background_sync` again and starts or stops background sync to match. */
export const evaluateBackgroundSync = autoSync.evaluate;
export const { getSyncDiagnostics, getSyncOutboxStatus } = diagnostics;

let servicesStarted = false;

/** Starts the window's background services once; later calls only log. */
export function initAppServices(): void {
  console.info('[SERVICES] Initializing app services...');
  if (!servicesStarted) {
    servicesStarted = true;
    startAutoSync();
  }
  console.info('[SERVICES] ✅ All services initialized');
}
