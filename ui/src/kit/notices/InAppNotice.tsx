// The popup's display of in-app notices: the newest live one, with its buttons
// and a dismiss button, until its lifetime ends.
import { useEffect, useLayoutEffect, useState } from 'react';
import { useNotices, withdrawNotice } from './notices';
import { answerNotice, noticesToShow } from './inAppNotices';
import './inAppNotice.css';

// The room the popup keeps under its last row (where its sync chip shows for a moment), and the
// least the dial is scaled to.
const BOTTOM_ROOM = 40;
const DIAL_SCALE = { most: 0.86, least: 0.6 };

/**
 * In the tracker popup a notice takes its room from the dial (trackerPopup.css): the dial is
 * scaled, at most as far as it shows by default, so that the rows after it end inside the card
 * whatever the notice holds. The card's `--tp-notice-dial` holds the scale.
 */
function useDialRoom(notice: HTMLElement | null) {
  useLayoutEffect(() => {
    const card = notice?.closest<HTMLElement>('.tracker-popup:not(.is-embedded)');
    if (!notice || !card) return;
    let scale = DIAL_SCALE.most;
    // A step reads the room left under the last row and scales the dial by it; a second step
    // settles what the first could not know (the card's zoom at another size).
    const step = (): boolean => {
      const dial = card.querySelector<HTMLElement>('.tracker-dial');
      const rows = [...card.children].filter((c) => !['fixed', 'absolute'].includes(getComputedStyle(c).position));
      const last = rows[rows.length - 1];
      if (!dial || !last || dial.offsetHeight === 0) return true;
      const style = getComputedStyle(card);
      const inner = card.getBoundingClientRect().bottom - parseFloat(style.borderBottomWidth) - parseFloat(style.paddingBottom);
      const end = last.getBoundingClientRect().bottom + parseFloat(getComputedStyle(last).marginBottom) + card.scrollTop;
      const next = Math.min(DIAL_SCALE.most, Math.max(DIAL_SCALE.least, scale + (inner - end - BOTTOM_ROOM) / dial.offsetHeight));
      const settled = Math.abs(next - scale) < 0.002 && card.style.getPropertyValue('--tp-notice-dial') !== '';
      scale = next;
      card.style.setProperty('--tp-notice-dial', next.toFixed(4));
      return settled;
    };
    const fit = () => {
      for (let i = 0; i < 3 && !step(); i++);
    };
    fit();
    if (typeof ResizeObserver === 'undefined') return () => card.style.removeProperty('--tp-notice-dial');
    const watch = new ResizeObserver(fit);
    watch.observe(notice);
    watch.observe(card);
    return () => {
      watch.disconnect();
      card.style.removeProperty('--tp-notice-dial');
    };
  }, [notice]);
}

export function InAppNotice() {
  const all = useNotices();
  const [box, setBox] = useState<HTMLElement | null>(null);
  useDialRoom(box);
  const [now, setNow] = useState(() => Date.now());
  const notice = noticesToShow(all, now)[0];
  const endsAt = notice ? (notice.postedAtMs ?? 0) + notice.ttlMs : null;
  useEffect(() => {
    if (endsAt === null) return;
    const timer = setTimeout(() => setNow(Date.now()), Math.max(0, endsAt - Date.now()) + 1);
    return () => clearTimeout(timer);
  }, [endsAt]);
  if (!notice) return null;
  return (
    <section ref={setBox} className="in-app-notice" role="status" aria-label="Notice" data-notice={notice.id} data-moment={notice.moment}>
      <div className="in-app-notice__body">
        {notice.title && <strong className="in-app-notice__title">{notice.title}</strong>}
        <span className="in-app-notice__text">{notice.text}</span>
      </div>
      {notice.actions.length > 0 && (
        <div className="in-app-notice__actions">
          {notice.actions.map((a) => (
            <button key={a.id} type="button" onClick={() => answerNotice(notice, a.id)}>
              {a.label}
            </button>
          ))}
        </div>
      )}
      <button type="button" className="in-app-notice__close" aria-label="Dismiss notice" onClick={() => withdrawNotice(notice.id)}>
        ×
      </button>
    </section>
  );
}
