// The custom title strip drawn where the window has no system frame.
import { useEffect, useState, type MouseEvent } from 'react';
import { detectPlatform } from '../services/platform';
import { documentChromeKind, FRAME_APPLIED, getCurrentWindowSafe, liveChromeKind, type ChromeKind } from '../services/windowChrome';
import { Minus, Square, X } from 'lucide-react';
import { LineIcon } from './lineIcon';

type ShellWindow = NonNullable<ReturnType<typeof getCurrentWindowSafe>>;

/**
 * Runs `read` now, after every resize of `win` and once a full-window frame is applied, until the cleanup it answers (an effect's).
 * `read` is given `current()`, false once cleaned up: an answer that comes later sets nothing.
 */
export function readOnEveryResize(win: ShellWindow, read: (current: () => boolean) => Promise<unknown>): () => void {
  let cancelled = false;
  let release: (() => void) | undefined;
  const current = () => !cancelled;
  void read(current);
  const again = () => void read(current);
  window.addEventListener(FRAME_APPLIED, again);
  win.onResized(() => void read(current)).then(
    (un) => (cancelled ? un() : (release = un)),
    () => {},
  );
  return () => {
    cancelled = true;
    window.removeEventListener(FRAME_APPLIED, again);
    release?.();
  };
}

export function WindowControls({ maximizable = true }: { maximizable?: boolean }) {
  const [maximized, setMaximized] = useState(false);

  useEffect(() => {
    const win = getCurrentWindowSafe();
    if (!win) return;
    return readOnEveryResize(win, (current) => win.isMaximized().then((m) => current() && setMaximized(m), () => {}));
  }, []);

  const run = (op: 'minimize' | 'toggleMaximize' | 'close') => () => {
    getCurrentWindowSafe()?.[op]().catch(() => {});
  };
  const onDoubleClick = (event: MouseEvent<HTMLDivElement>) => {
    if (!maximizable || (event.target as Element).closest('button')) return;
    run('toggleMaximize')();
  };
  const onMouseDown = (event: MouseEvent<HTMLDivElement>) => {
    if (event.button !== 0 || event.detail > 1 || (event.target as Element).closest('button')) return;
    getCurrentWindowSafe()?.startDragging().catch(() => {});
  };
  const maxLabel = maximized ? 'Restore' : 'Maximize';
  return (
    <div className="app-shell__frame" data-drag-region onDoubleClick={onDoubleClick} onMouseDown={onMouseDown}>
      <div className="app-shell__frame-controls">
        <button type="button" aria-label="Minimize" title="Minimize" onClick={run('minimize')}>
          <LineIcon shape={Minus} size={14} />
        </button>
        {maximizable && (
          <button type="button" aria-label={maxLabel} title={maxLabel} onClick={run('toggleMaximize')}>
            <LineIcon shape={Square} size={12} />
          </button>
        )}
        <button type="button" className="is-close" aria-label="Close" title="Close" onClick={run('close')}>
          <LineIcon shape={X} size={14} />
        </button>
      </div>
    </div>
  );
}

export interface LiveChrome {
  kind: ChromeKind;
  maximizable: boolean;
}

/** The chrome of the shown window, re-read on every resize. */
export function useLiveChrome(): LiveChrome {
  const platform = detectPlatform();
  const [chrome, setChrome] = useState<LiveChrome>(() => ({ kind: documentChromeKind(platform), maximizable: false }));
  useEffect(() => {
    const win = getCurrentWindowSafe();
    if (!win) return;
    return readOnEveryResize(win, async (current) => {
      try {
        const [decorated, maximizable] = await Promise.all([win.isDecorated(), win.isMaximizable()]);
        if (current()) setChrome({ kind: liveChromeKind(platform, decorated), maximizable });
      } catch {
        // Keep the document's kind.
      }
    });
  }, [platform]);
  return chrome;
}

export function useChromeKind(kind?: ChromeKind): ChromeKind {
  return kind ?? documentChromeKind(detectPlatform());
}

export function ChromeStrip({ chrome }: { chrome: LiveChrome }) {
  if (chrome.kind === 'frame') {
    return (
      <div className="sys-chrome">
        <WindowControls maximizable={chrome.maximizable} />
      </div>
    );
  }
  if (chrome.kind === 'mac') return <div className="sys-drag" data-drag-region />;
  return null;
}

export function OnboardingChrome({ kind }: { kind?: ChromeKind }) {
  const resolved = useChromeKind(kind);
  if (resolved !== 'frame') return null;
  return (
    <div className="ob-chrome is-frame">
      <WindowControls />
    </div>
  );
}
