// The dashboard window stays hidden until it has painted: a latch that shows
// it once both its layout is done and it said it is ready, or at a deadline.
import { emit, isInsideShell } from '../shell';

export const DASHBOARD_READY_EVENT = 'dashboard:ready';
export const DASHBOARD_SHOW_DEADLINE_MS = 3000;
export const OPENING_CARD_DELAY_MS = 1200;
export const AFTER_PAINT_CAP_MS = 350;

export interface DashboardReadyLatch {
  layoutDone(): void;
  ready(): void;
  deadline(): void;
  cancel(): void;
  readonly pending: boolean;
}

export function dashboardReadyLatch(show: () => void): DashboardReadyLatch {
  let layout = false;
  let isReady = false;
  let pending = true;
  const check = () => {
    if (pending && layout && isReady) {
      pending = false;
      show();
    }
  };
  return {
    layoutDone() {
      layout = true;
      check();
    },
    ready() {
      isReady = true;
      check();
    },
    deadline() {
      layout = true;
      isReady = true;
      check();
    },
    cancel() {
      pending = false;
    },
    get pending() {
      return pending;
    },
  };
}

export function announceDashboardReady(): void {
  if (!isInsideShell()) return;
  emit(DASHBOARD_READY_EVENT).catch(() => {});
}

/** Calls back once: fonts ready and two animation frames later, or after 350 ms. */
export function afterFirstPaint(callback: () => void): () => void {
  let done = false;
  const fire = () => {
    if (done) return;
    done = true;
    clearTimeout(cap);
    callback();
  };
  const cap = setTimeout(fire, AFTER_PAINT_CAP_MS);
  const frames = () => {
    if (typeof requestAnimationFrame !== 'function') return fire();
    requestAnimationFrame(() => requestAnimationFrame(fire));
  };
  const fonts = typeof document !== 'undefined' ? document.fonts?.ready : undefined;
  if (fonts) fonts.then(frames, frames);
  else frames();
  return () => {
    done = true;
    clearTimeout(cap);
  };
}
