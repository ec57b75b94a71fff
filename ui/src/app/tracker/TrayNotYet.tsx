// The tray's "Open dashboard" or "Show widget" chosen before the tracking
// screen is up (signed out, or still on the way in): the shell brings this
// window up on the step that is left ("tray:not-yet"), and a line here says
// why what was asked for waits.
import { useEffect, useState } from 'react';
import { FROM_BACKEND, isInsideShell, listenFrom } from '../../kit/shell';
import './trayNotYet.css';

export const NOT_YET_TEXT = {
  dashboard: 'The dashboard opens once you have signed in and finished setting up.',
  widget: 'The widget shows once you have signed in and finished setting up.',
} as const;

type Item = keyof typeof NOT_YET_TEXT;
const SHOWN_MS = 12_000;

export function TrayNotYet() {
  const [asked, setAsked] = useState<{ item: Item; at: number } | null>(null);
  useEffect(() => {
    if (!isInsideShell()) return;
    const release = listenFrom('tray:not-yet', FROM_BACKEND, (p) => {
      const item = (p as { item?: unknown } | null)?.item;
      if (item === 'dashboard' || item === 'widget') setAsked({ item, at: Date.now() });
    });
    return () => void release.then((u) => u());
  }, []);
  useEffect(() => {
    if (!asked) return;
    const timer = setTimeout(() => setAsked((now) => (now === asked ? null : now)), SHOWN_MS);
    return () => clearTimeout(timer);
  }, [asked]);
  if (!asked) return null;
  return (
    <div className="tray-not-yet" role="status">
      <span>{NOT_YET_TEXT[asked.item]}</span>
      <button type="button" className="tray-not-yet__close" aria-label="Dismiss" onClick={() => setAsked(null)}>
        ×
      </button>
    </div>
  );
}
