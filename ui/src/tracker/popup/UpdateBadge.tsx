// The popup's top bar: the brand strip, or the update's state in its place
// ("Update ready" with Restart; "Updating" with a bar while it downloads or
// installs). It follows this window's own update status only.
import { useEffect, useState } from 'react';
import { applyUpdate, currentUpdateStatus } from '../../kit/services/updater/updater';
import { badgeFor, type UpdateStatus } from '../../kit/services/updater/updateStatus';
import { Candle } from '../../kit/candle/Candle';
import { BRAND_MARK_SIZE, BRAND_MARK_STAGE, BrandStrip } from './BrandStrip';

/** The filled part of the bar never narrows below this share. */
export const MIN_BAR_PERCENT = 4;

export function useUpdateStatus(): UpdateStatus {
  const [status, setStatus] = useState<UpdateStatus>(currentUpdateStatus);
  useEffect(() => {
    const on = (e: Event) => setStatus((e as CustomEvent<UpdateStatus>).detail);
    window.addEventListener('vantory:update-status', on);
    // A change between the first render and this listener.
    setStatus(currentUpdateStatus());
    return () => window.removeEventListener('vantory:update-status', on);
  }, []);
  return status;
}

export function BrandWithUpdateBadge({ live, status, onRestart = applyUpdate }: { live: boolean; status: UpdateStatus; onRestart?: () => unknown }) {
  const badge = badgeFor(status);
  const mark = <Candle className="tracker-popup__brand-mark" size={BRAND_MARK_SIZE} stage={BRAND_MARK_STAGE} lit={live} animate={false} />;
  const spoken = badge.kind === 'ready' ? 'Update ready' : badge.kind === 'updating' ? (badge.installing ? 'Installing the update' : 'Updating') : '';
  return (
    <>
      {badge.kind === 'hidden' ? (
        <BrandStrip live={live} />
      ) : (
        <span className={`tracker-popup__brand tracker-popup__update is-${badge.kind}`}>
          {mark}
          <span className="tracker-popup__update-word">{badge.kind === 'ready' ? 'Update ready' : 'Updating'}</span>
          {badge.kind === 'ready' ? (
            <button type="button" className="tracker-popup__update-restart" aria-label="Restart to install the update" onClick={() => void onRestart()}>
              Restart
            </button>
          ) : (
            <span
              className={`tracker-popup__update-bar${badge.percent === null ? ' is-moving' : ''}`}
              role="progressbar"
              aria-label={badge.installing ? 'Installing the update' : 'Downloading the update'}
              aria-valuemin={0}
              aria-valuemax={100}
              aria-valuenow={badge.percent ?? undefined}
            >
              <span style={badge.percent === null ? undefined : { width: `${Math.max(MIN_BAR_PERCENT, badge.percent)}%` }} />
            </span>
          )}
        </span>
      )}
      <span className="tracker-popup__sr" aria-live="polite">
        {spoken}
      </span>
    </>
  );
}
