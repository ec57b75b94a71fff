// What a change of the widget's preferences does in the tracker window.
import type { WidgetPrefs } from '../../widget/protocol/prefs';

export interface PrefsChange {
  /** Switched off: the widget window is closed. */
  close: boolean;
  /** Switched on while the tracker popup is hidden: opened at once. With the popup up, the
   * next upkeep opens it (within a second), as it does for every tracking screen. */
  open: boolean;
  /** A new side: re-placed once the side has stayed put a moment. */
  replace: boolean;
}

export function prefsChange(last: Pick<WidgetPrefs, 'enabled' | 'side'>, next: Pick<WidgetPrefs, 'enabled' | 'side'>, trackerVisible: boolean): PrefsChange {
  return {
    close: last.enabled && !next.enabled,
    open: !last.enabled && next.enabled && !trackerVisible,
    replace: last.side !== next.side,
  };
}
