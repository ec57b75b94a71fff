// The global shortcut as the backend reports it: read once, then followed.
import { useEffect, useState } from 'react';
import { emitTo, FROM_BACKEND, invoke, isInsideShell, listenFrom } from '../kit/shell';
import { shortcutStatusText, type ShortcutStatus } from './model/shortcutCaps';

export function useGlobalShortcutStatus() {
  const [status, setStatus] = useState<ShortcutStatus | null>(null);
  useEffect(() => {
    if (!isInsideShell()) return;
    let live = true;
    invoke('get_global_shortcut_status')
      .then((s) => live && setStatus(s))
      .catch((err) => console.warn('[QuickActions] get_global_shortcut_status failed:', err));
    const release = listenFrom('quick-actions:shortcut-status', FROM_BACKEND, (p) => p && typeof p === 'object' && setStatus(p as ShortcutStatus)).catch(() => () => {});
    return () => {
      live = false;
      void release.then((u) => u());
    };
  }, []);
  return shortcutStatusText(status);
}

/** Asks the tracker window to register or release the shortcut. */
export function relayShortcutPreference(enabled: boolean): void {
  void emitTo('main', 'quick-actions:shortcut-preference', { enabled }).catch((err) => console.warn('[QuickActions] preference relay failed:', err));
}
