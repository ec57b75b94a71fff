// The chip that reports a background sync under the tracker.
import './cloudScreens.css';
import type { SyncChipView } from '../../cloud/syncChip';

export function SyncChip({ view }: { view: SyncChipView | null }) {
  if (!view) return null;
  return (
    <div className={`sync-chip sync-chip--${view.tone}${view.visible ? ' is-visible' : ''}`} role="status" aria-live="polite" aria-hidden={!view.visible}>
      <span className="sync-chip__dot" aria-hidden="true" />
      <span>{view.label}</span>
    </div>
  );
}
