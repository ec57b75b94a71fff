// The dashboard window: created hidden on first use, shown on its ready signal
// (or at a 3 s deadline), reused afterwards.
import { emitTo, FROM_APP_WINDOWS, invoke, isInsideShell, listenFrom } from '../shell';
import type { DashboardIntent } from '../relay/dashboardIntent';
import { DASHBOARD_READY_EVENT, DASHBOARD_SHOW_DEADLINE_MS, dashboardReadyLatch } from '../cloud/dashboardReady';

export const DASHBOARD_LABEL = 'dashboard';

const win = (op: string, args: Record<string, unknown> = {}) => invoke(`plugin:window|${op}`, { label: DASHBOARD_LABEL, ...args });

let opening = false;
let preparing = false;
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
  try {
    if (await dashboardExists()) {
      try {
        console.info('[WINDOW] Reusing dashboard window');
        await reveal();
        await emitTo(DASHBOARD_LABEL, 'dashboard:navigate', { page });
        if (pendingIntent) await emitTo(DASHBOARD_LABEL, 'dashboard:intent', pendingIntent);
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
      clearTimeout(show.deadline);
      releaseReady?.();
      void reveal();
    });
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
      latch.cancel();
      clearTimeout(show.deadline);
      preparing = false;
      releaseReady?.();
      console.error('[APP] Failed to create dashboard window', err);
    }
  } finally {
    opening = false;
  }
}

export { FROM_APP_WINDOWS };
