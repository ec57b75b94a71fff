// The tracker window's frame: the undecorated popup card, or the full window
// for sign-in and onboarding. Linux takes the Windows branch of the card.
import { FROM_BACKEND, invoke, isInsideShell, listenFrom } from '../kit/shell';
import type { Platform } from '../kit/services/platform';
import { applyFullWindowFrame, centreWindow, getCurrentWindowSafe, setDesignScale } from '../kit/services/windowChrome';
import { popupSizeScale, popupWindowSize, type PopupSize } from '../tracker/popupSize';
import { putAwayCount } from '../tracker/popupSize';
import { afterFirstPaint } from '../cloud/dashboardReady';

const win = (op: string, args: Record<string, unknown> = {}) => invoke(`plugin:window|${op}`, { label: 'main', ...args });
const size = (width: number, height: number) => ({ value: { type: 'Logical', data: { width, height } } });

// The shell carries out a window's commands one after another in the order
// they arrive: steps that need no answer before the next go out together and
// are awaited once, not one round trip each.
const inOrder = (...steps: Promise<unknown>[]) => Promise.all(steps).then(() => undefined);

export async function applyPopupSize(platform: Platform, preset: PopupSize): Promise<void> {
  const { width, height } = popupWindowSize(platform, preset);
  await inOrder(
    win('set_resizable', { value: true }),
    win('set_min_size', { value: null }),
    win('set_max_size', { value: null }),
    win('set_size', size(width, height)),
    win('set_min_size', size(width, height)),
    win('set_max_size', size(width, height)),
    win('set_maximizable', { value: false }),
    win('set_resizable', { value: false }),
  );
}

/**
 * A preset change: growing resizes the window first and then zooms the content
 * up to it; shrinking zooms the content down first and then resizes, so that
 * the content never lies outside the window or leaves it half empty.
 */
export async function changePopupPreset(
  from: PopupSize,
  to: PopupSize,
  steps: { resize: (preset: PopupSize) => Promise<void>; zoom: (scale: number) => Promise<void> },
): Promise<void> {
  const scale = popupSizeScale(to);
  if (scale >= popupSizeScale(from)) {
    await steps.resize(to);
    await steps.zoom(scale);
  } else {
    await steps.zoom(scale);
    await steps.resize(to);
  }
}

/** The preset change in the tracker window: its size and the content's zoom. */
export const applyPopupPreset = (platform: Platform, from: PopupSize, to: PopupSize) =>
  changePopupPreset(from, to, { resize: (preset) => applyPopupSize(platform, preset), zoom: setDesignScale });

/**
 * Whether a compositing manager draws the window see-through. Without one the
 * shell keeps it opaque and says so; the document then paints the whole window.
 */
async function markCompositor(): Promise<void> {
  let opaque = false;
  try {
    await invoke('repair_window_transparency');
  } catch (err) {
    opaque = /compositing manager/i.test(String(err));
    if (!opaque) console.warn('[WINDOW] Unable to repair window transparency:', err);
  }
  document.documentElement.classList.toggle('vantory-opaque', opaque);
}

// While the popup shows, a compositing manager that stops or starts again
// (the shell says so) switches its corners between opaque and see-through.
let popupShown = false;
let compositorWatched = false;
function watchCompositor(): void {
  if (compositorWatched) return;
  compositorWatched = true;
  Promise.resolve()
    .then(() =>
      listenFrom('desktop:compositor-changed', FROM_BACKEND, () => {
        if (popupShown) void markCompositor();
      }),
    )
    .catch(() => {
      compositorWatched = false;
    });
}

let firstSetUp = true;
let noteFirstPlacement: () => void = () => {};
const firstPlacement = new Promise<void>((resolve) => {
  noteFirstPlacement = resolve;
});

/**
 * Settles once the tracker window's first set-up has ended: the window has its
 * frame and is shown (or stays hidden after a put-away). What the first popup
 * does not need (the widget's window, the background restore, the update
 * check) waits for it, so that none of it holds up the popup's own steps.
 */
export const windowFirstPlaced = (): Promise<void> => firstPlacement;

export async function applyWindowMode(opts: { platform: Platform; fullWindow: boolean; preset: PopupSize }): Promise<void> {
  if (!isInsideShell()) return noteFirstPlacement();
  // The first set-up counts from the launch: a window closed before it was ever shown stays closed.
  const since = firstSetUp ? 0 : putAwayCount();
  firstSetUp = false;
  try {
    const leaveFullScreen = [
      win('set_fullscreen', { value: false }).catch(() => undefined),
      win('unmaximize').catch(() => undefined),
      win('set_title', { value: 'Vantory' }),
    ];
    popupShown = !opts.fullWindow;
    if (!opts.fullWindow) watchCompositor();
    if (opts.fullWindow) {
      await inOrder(...leaveFullScreen);
      await win('set_resizable', { value: true });
      await win('set_min_size', { value: null });
      await win('set_max_size', { value: null });
      await win('set_minimizable', { value: true });
      await win('set_closable', { value: true });
      const shell = getCurrentWindowSafe();
      if (shell) await applyFullWindowFrame(shell, opts.platform);
      // Full-window screens are laid out at the design size.
      await setDesignScale(1);
    } else {
      // applyPopupSize sends its steps as it is called, after these.
      await inOrder(...leaveFullScreen, win('set_decorations', { value: false }), markCompositor(), applyPopupSize(opts.platform, opts.preset));
      // The popup's content is zoomed by its preset once the window has the preset's size.
      await inOrder(
        setDesignScale(popupSizeScale(opts.preset)),
        win('set_minimizable', { value: true }),
        win('set_closable', { value: true }),
        win('set_shadow', { value: false }),
        // Without a compositor the shell keeps the background opaque, and the card draws opaque.
        win('set_background_color', { value: [0, 0, 0, 0] }).catch((err) =>
          console.warn('[WINDOW] Unable to set tracking popup background:', err),
        ),
      );
      const { width, height } = popupWindowSize(opts.platform, opts.preset);
      await centreWindow('main', width, height);
    }
  } catch (err) {
    console.warn('[APP] Unable to apply window mode:', err);
  }
  try {
    document.documentElement.classList.remove('vantory-placing');
    // Shown once its fonts are in and two frames are drawn (at most 350 ms); a page not shown yet
    // draws no frames, so there its fonts are enough.
    await new Promise<void>((resolve) => afterFirstPaint(resolve, { sized: Promise.resolve(), hasContent: () => true }));
    if (putAwayCount() !== since) console.info('[WINDOW] The window was put away while it was prepared; it stays hidden');
    else {
      await win('show');
      // A put-away that crossed the show on its way wins.
      if (putAwayCount() !== since) await win('hide');
    }
  } catch (err) {
    console.warn('[WINDOW] Unable to reveal the prepared window:', err);
  }
  // The frame the window was last given, for the desktop tests to wait on.
  document.documentElement.dataset.windowMode = opts.fullWindow ? 'full' : 'popup';
  noteFirstPlacement();
}
