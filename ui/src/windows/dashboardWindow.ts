// The dashboard window: created hidden on first use, shown on its ready signal
// (or at a 3 s deadline), reused afterwards.
import { emitTo, FROM_APP_WINDOWS, FROM_BACKEND, invoke, isInsideShell, listenFrom, windowByLabel } from '../kit/shell';
import { sizeDashboardWindow } from '../kit/services/windowChrome';
import { detectPlatform } from '../kit/services/platform';
import type { DashboardIntent } from '../kit/relay/dashboardIntent';
import { DASHBOARD_READY_EVENT, DASHBOARD_SHOW_DEADLINE_MS, dashboardReadyLatch } from '../cloud/dashboardReady';

export const DASHBOARD_LABEL = 'dashboard';

const win = (op: string, args: Record<string, unknown> = {}) => invoke(`plugin:window|${op}`, { label: DASHBOARD_LABEL, ...args });

let opening = false;
let preparing = false;
/** Cancels the readiness wait of a window being made, when it is destroyed first. */
let abandonPreparing: (() => void) | null = null;
let destroyWatch: Promise<unknown> | null = null;

/** The shell says when a window is gone: a dashboard destroyed while it prepared is forgotten. */
function watchDestroyed(): void {
  if (destroyWatch) return;
  destroyWatch = listenFrom('window:destroyed', FROM_BACKEND, (payload) => {
    const label = payload && typeof payload === 'object' ? (payload as { label?: unknown }).label : null;
    if (label !== DASHBOARD_LABEL) return;
    abandonPreparing?.();
    console.info('[WINDOW] Dashboard window destroyed');
  }).catch((err) => {
    destroyWatch = null;
    console.warn('[WINDOW] Dashboard destroyed listener unavailable:', err);
  });
}
let pendingIntent: DashboardIntent | null = null;

export const takePendingIntent = () => pendingIntent;
export function dropPendingIntent(id?: string) {
  if (!id || pendingIntent?.id === id) pendingIntent = null;
}

export async function dashboardExists(): Promise<boolean> {
  try {
    const labels = await invoke<string[]>('plugin:window|get_all_windows');
    return Array.isArray(labels) && labels.includes(DASHBOARD_LABEL);
  } catch {
    return false;
  }
}

function dashboardUrl(page: string): string {
  const url = new URL(window.location.href);
  url.searchParams.set('view', 'dashboard');
  url.searchParams.set('page', page);
  return url.toString();
}

async function reveal() {
  try {
    await win('show');
    await win('unminimize').catch(() => undefined);
    await win('set_focus');
  } catch (err) {
    console.warn('[APP] Unable to show the dashboard window:', err);
  }
}

/** An existing dashboard: shown, sent the page (and the pending intent), sized again, focused. Throws on a dead handle. */
async function reuse(page: string): Promise<void> {
  console.info('[WINDOW] Reusing dashboard window');
  await win('show');
  await win('unminimize');
  await emitTo(DASHBOARD_LABEL, 'dashboard:navigate', page);
  if (pendingIntent) await emitTo(DASHBOARD_LABEL, 'dashboard:intent', pendingIntent);
  const handle = windowByLabel(DASHBOARD_LABEL);
  if (handle) await sizeDashboardWindow(handle, detectPlatform());
  await win('set_focus');
}

export async function openDashboardWindow(page: string, intent?: DashboardIntent): Promise<void> {
  if (intent) pendingIntent = intent;
  if (!isInsideShell()) {
    const url = new URL(window.location.href);
    url.searchParams.set('view', 'dashboard');
    url.searchParams.set('page', page);
    window.location.assign(url.toString());
    return;
  }
  if (opening) return;
  if (preparing) {
    console.info('[WINDOW] Dashboard window still preparing; it shows when ready', page);
    return;
  }
  opening = true;
  watchDestroyed();
  try {
    if (await dashboardExists()) {
      try {
        await reuse(page);
        return;
      } catch (err) {
        console.warn('[WINDOW] Stale dashboard handle — recreating:', err);
        await win('close').catch(() => undefined);
      }
    }
    console.info('[WINDOW] Creating dashboard window (hidden until ready)', page);
    preparing = true;
    let releaseReady: (() => void) | undefined;
    const show = { deadline: undefined as ReturnType<typeof setTimeout> | undefined };
    const latch = dashboardReadyLatch(() => {
      preparing = false;
      abandonPreparing = null;
      clearTimeout(show.deadline);
      releaseReady?.();
      void reveal();
    });
    abandonPreparing = () => {
      abandonPreparing = null;
      latch.cancel();
      clearTimeout(show.deadline);
      preparing = false;
      releaseReady?.();
    };
    show.deadline = setTimeout(() => {
      if (!latch.pending) return;
      console.warn('[WINDOW] Dashboard not ready in time; showing it anyway');
      latch.deadline();
    }, DASHBOARD_SHOW_DEADLINE_MS);
    try {
      releaseReady = await listenFrom(DASHBOARD_READY_EVENT, { windows: [DASHBOARD_LABEL] }, () => {
        console.info('[WINDOW] Dashboard ready');
        latch.ready();
      });
      if (!latch.pending) releaseReady();
    } catch (err) {
      console.warn('[WINDOW] Dashboard ready listener unavailable; the deadline shows it:', err);
    }
    try {
      await invoke('plugin:window|create', {
        options: {
          label: DASHBOARD_LABEL,
          url: dashboardUrl(page),
          title: 'Vantory Dashboard',
          width: 1280,
          height: 820,
          resizable: true,
          center: true,
          visible: false,
          focus: false,
          decorations: false,
        },
      });
      console.info('[WINDOW] Dashboard window created', 'linux');
      latch.layoutDone();
    } catch (err) {
      abandonPreparing?.();
      console.error('[APP] Failed to create dashboard window', err);
    }
  } finally {
    opening = false;
  }
}

export { FROM_APP_WINDOWS };
