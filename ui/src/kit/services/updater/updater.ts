// Update checks in the tracker window: check, download in the background,
// install on request. On Linux only an AppImage installs itself; any other
// installation is told that its package manager updates it and downloads nothing.
import { emit, FROM_APP_WINDOWS, FROM_BACKEND, invoke, isInsideShell, listenFrom } from '../../shell';
import { afterDownloadEvent, statusAfterFailure, type UpdateStatus } from './updateStatus';
import { errorMessage } from '../errorMessage';

export const UPDATE_CHECK_INTERVAL_MS = 21_600_000;
let status: UpdateStatus = { phase: 'idle' };
let downloaded: { rid: number; version: string } | null = null;
let checking = false;
let installing = false;

function setStatus(next: UpdateStatus) {
  status = next;
  window.dispatchEvent(new CustomEvent('vantory:update-status', { detail: next }));
  if (isInsideShell()) void emit('vantory:update-status-remote', next).catch(() => undefined);
}

export const currentUpdateStatus = () => status;

interface CheckReply {
  rid: number;
  version: string;
  currentVersion?: string;
  body?: string;
  installable?: boolean;
}

export async function checkForUpdates(manual = false): Promise<boolean> {
  if (!isInsideShell()) return false;
  if (downloaded) {
    setStatus({ phase: 'ready', version: downloaded.version });
    return true;
  }
  if (checking) return false;
  checking = true;
  setStatus({ phase: 'checking' });
  try {
    const found = await invoke<CheckReply | null>('plugin:updater|check');
    if (!found) {
      console.info('[Updater] No updates available');
      setStatus({ phase: 'none' });
      return false;
    }
    console.info(`[Updater] Update available: ${found.version} (current ${found.currentVersion ?? '?'})`);
    if (found.installable === false) {
      setStatus({ phase: 'system-managed', version: found.version });
      return false;
    }
    setStatus({ phase: 'downloading', version: found.version, received: 0 });
    // The shell tells this window how the download goes: its length, then the bytes as they come.
    const progress = await listenFrom('updater:download', FROM_BACKEND, (event) => {
      if ((event as { event?: unknown } | null)?.event === 'Finished') console.info('[Updater] Download finished — waiting for restart');
      const next = afterDownloadEvent(status, event);
      if (next !== status) setStatus(next);
    });
    try {
      await invoke('plugin:updater|download', { rid: found.rid });
    } finally {
      progress();
    }
    downloaded = { rid: found.rid, version: found.version };
    setStatus({ phase: 'ready', version: found.version, notes: found.body });
    return true;
  } catch (err) {
    console.error('[Updater] Update check failed:', err);
    setStatus(statusAfterFailure(errorMessage(err), manual));
    return false;
  } finally {
    checking = false;
  }
}

export async function applyUpdate(): Promise<void> {
  if (!downloaded || installing) return;
  installing = true;
  const { rid, version } = downloaded;
  setStatus({ phase: 'installing', version });
  try {
    await invoke('plugin:updater|install', { rid });
    await invoke('restart_app');
  } catch (err) {
    console.error('[Updater] Install failed:', err);
    setStatus({ phase: 'error', version, message: errorMessage(err) });
  } finally {
    installing = false;
  }
}

/** The tracker window's service: answers the other windows, checks now and every 6 hours. */
export function startUpdaterService(): () => void {
  if (!isInsideShell()) return () => {};
  const releases = [
    listenFrom('vantory:update-status-request', FROM_APP_WINDOWS, () => void emit('vantory:update-status-remote', status).catch(() => undefined)),
    listenFrom('vantory:update-apply', FROM_APP_WINDOWS, () => void applyUpdate()),
    listenFrom('vantory:update-check', FROM_APP_WINDOWS, () => void checkForUpdates(true)),
  ];
  void checkForUpdates();
  const timer = setInterval(() => void checkForUpdates(), UPDATE_CHECK_INTERVAL_MS);
  return () => {
    clearInterval(timer);
    for (const r of releases) void r.then((u) => u());
  };
}
