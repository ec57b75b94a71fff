// The dashboard's own window buttons, drawn in its top bar where the window has
// no system frame (Windows with the custom frame on): fullscreen, minimize,
// maximize or restore, close. Their states are read on mount and after every
// resize of the window.
import { useEffect, useState } from 'react';
import { Icon } from '../../kit/components/icons';
import { readOnEveryResize } from '../../kit/components/WindowControls';
import type { ShellWindow } from '../../kit/shell';
import { getCurrentWindowSafe } from '../../kit/services/windowChrome';

const failed = (err: unknown) => console.error('[NEW_LOOK] window action failed', err);

export function DashboardWindowControls() {
  const [state, setState] = useState({ maximized: false, fullscreen: false });

  useEffect(() => {
    const win = getCurrentWindowSafe();
    if (!win) return;
    return readOnEveryResize(win, async (current) => {
      try {
        const [maximized, fullscreen] = await Promise.all([win.isMaximized(), win.isFullscreen()]);
        if (current()) setState({ maximized, fullscreen });
      } catch (err) {
        failed(err);
      }
    });
  }, []);

  // Outside the desktop shell there is no window: the buttons do nothing.
  const act = (op: (win: ShellWindow) => Promise<unknown>) => () => {
    const win = getCurrentWindowSafe();
    if (win) op(win).catch(failed);
  };
  const fullscreenLabel = state.fullscreen ? 'Exit fullscreen' : 'Enter fullscreen';
  return (
    <div className="nl-window-controls">
      <button type="button" className="nl-fullscreen" aria-label={fullscreenLabel} title="Fullscreen" onClick={act(async (win) => win.setFullscreen(!(await win.isFullscreen())))}>
        <Icon name="maximize" size={14} />
        <span>Fullscreen</span>
      </button>
      <div role="group" aria-label="Window controls" className="nl-window-buttons">
        <button type="button" aria-label="Minimize window" title="Minimize" onClick={act((win) => win.minimize())}>
          <Icon name="minus" size={14} />
        </button>
        <button type="button" aria-label={state.maximized ? 'Restore window' : 'Maximize window'} title={state.maximized ? 'Restore down' : 'Maximize'} onClick={act((win) => win.toggleMaximize())}>
          <Icon name={state.maximized ? 'copy' : 'square'} size={12} />
        </button>
        <button type="button" className="is-close" aria-label="Close window" title="Close" onClick={act((win) => win.close())}>
          <Icon name="x" size={14} />
        </button>
      </div>
    </div>
  );
}
