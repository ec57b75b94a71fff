// The popup window's size presets.
import { emit, isInsideShell, listen } from '../../kit/shell';
import { getLocalToggle, LOCAL_TOGGLES, setLocalToggle } from '../../kit/services/localToggles';
import type { Platform } from '../../kit/services/platform';

export type PopupSize = 's' | 'm' | 'l';
export const POPUP_SIZE_EVENT = 'popup:size-changed';
const SCALE: Record<PopupSize, number> = { s: 0.9, m: 1, l: 1.12 };

export const asPopupSize = (v: unknown): PopupSize => (v === 's' || v === 'l' ? v : 'm');
export const popupSizeScale = (size: unknown) => SCALE[asPopupSize(size)];

export function popupWindowSize(platform: Platform, size: unknown): { width: number; height: number } {
  // Linux takes the Windows branch: the undecorated 372 × 614 card.
  const base = platform === 'macos' ? { width: 336, height: 618 } : { width: 372, height: 614 };
  const f = popupSizeScale(size);
  return { width: Math.round(base.width * f), height: Math.round(base.height * f) };
}

export const getPopupSize = (): PopupSize => asPopupSize(getLocalToggle('popup-size'));

export function setPopupSize(size: PopupSize): PopupSize {
  const value = asPopupSize(size);
  setLocalToggle('popup-size', value);
  if (isInsideShell()) void emit(POPUP_SIZE_EVENT, { size: value }).catch(() => undefined);
  return value;
}

/** Follows preset changes made in other windows. `fromOwnWindow` checks the sender. */
export function watchPopupSize(onChange: (size: PopupSize) => void, fromOwnWindow: (meta: unknown) => boolean): () => void {
  const onStorage = (e: StorageEvent) => {
    if (e.key === LOCAL_TOGGLES['popup-size'].key) onChange(asPopupSize(e.newValue));
  };
  window.addEventListener('storage', onStorage);
  let cancelled = false;
  let release: (() => void) | undefined;
  void listen(POPUP_SIZE_EVENT, (payload, meta) => {
    if (!fromOwnWindow(meta)) return;
    const size = asPopupSize((payload as { size?: unknown } | null)?.size);
    setLocalToggle('popup-size', size);
    onChange(size);
  }).then((u) => (cancelled ? u() : (release = u)));
  return () => {
    cancelled = true;
    window.removeEventListener('storage', onStorage);
    release?.();
  };
}
