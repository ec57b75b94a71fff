// Whether this window's page is hidden (the window closed to the tray,
// minimised, or wholly covered by other windows): a hidden window keeps its
// time in the engine and the store, and draws nothing until it is shown again.
import { useSyncExternalStore } from 'react';
import { isWindowCovered, watchWindowCovered } from '../kit/shell/windowCover';

export function isPageHidden(): boolean {
  return typeof document !== 'undefined' && (document.visibilityState === 'hidden' || isWindowCovered());
}

/** Calls back on every change of the page's visibility; answers the release. */
export function watchPageVisibility(callback: (hidden: boolean) => void): () => void {
  if (typeof document === 'undefined') return () => {};
  const onChange = () => callback(isPageHidden());
  document.addEventListener('visibilitychange', onChange);
  const releaseCover = watchWindowCovered(onChange);
  return () => {
    document.removeEventListener('visibilitychange', onChange);
    releaseCover();
  };
}

const subscribe = (onChange: () => void) => watchPageVisibility(onChange);

export function usePageHidden(): boolean {
  return useSyncExternalStore(subscribe, isPageHidden, () => false);
}
