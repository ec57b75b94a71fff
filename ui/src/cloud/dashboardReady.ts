// The dashboard window stays hidden until it has painted: a latch that shows
// it once both its layout is done and it said it is ready, or at a deadline.
import { emit, isInsideShell } from '../kit/shell';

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

let markSized: () => void = () => {};
const sized = new Promise<void>((resolve) => (markSized = resolve));

/** The dashboard page has sized its window (its layout calls answered, or failed). */
export function noteDashboardSized(): void {
  markSized();
}

/** Settles once the dashboard page has sized its window; never on a page that does not size it. */
export const dashboardSized = (): Promise<void> => sized;

/** What a hidden page waits for before it says it is ready: it draws no frames until shown. */
export interface HiddenReady {
  /** Its window sized: a window shown before would map at its made size. */
  sized: Promise<unknown>;
  /** What it should show first is in. */
  hasContent: () => boolean;
}

/**
 * Calls back once: fonts ready and two animation frames later, or after 350 ms.
 * A hidden page draws no frames (it draws when it is shown): given `hidden`, the
 * call comes there once the fonts are ready, the window is sized and the page's
 * content is in, or at the same cap.
 */
export function afterFirstPaint(callback: () => void, hidden?: HiddenReady): () => void {
  let done = false;
  let watcher: MutationObserver | null = null;
  const fire = () => {
    if (done) return;
    done = true;
    clearTimeout(cap);
    watcher?.disconnect();
    callback();
  };
  const cap = setTimeout(fire, AFTER_PAINT_CAP_MS);
  const whenContent = (has: () => boolean) => {
    // Once the content is in, the task that put it there lays it out first.
    const check = () => {
      if (done || !has()) return false;
      watcher?.disconnect();
      setTimeout(fire, 0);
      return true;
    };
    if (check() || done || typeof MutationObserver !== 'function') return;
    watcher = new MutationObserver(check);
    watcher.observe(document.body, { childList: true, subtree: true });
  };
  const frames = () => {
    if (typeof requestAnimationFrame !== 'function') return fire();
    if (hidden && typeof document !== 'undefined' && document.visibilityState === 'hidden') {
      void hidden.sized.then(() => whenContent(hidden.hasContent));
      return;
    }
    requestAnimationFrame(() => requestAnimationFrame(fire));
  };
  const fonts = typeof document !== 'undefined' ? document.fonts?.ready : undefined;
  if (fonts) fonts.then(frames, frames);
  else frames();
  return () => {
    done = true;
    clearTimeout(cap);
    watcher?.disconnect();
  };
}
