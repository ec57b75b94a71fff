// The popup's display of in-app notices: the newest live one, with its buttons
// and a dismiss button, until its lifetime ends.
import { useEffect, useState } from 'react';
import { useNotices, withdrawNotice } from './notices';
import { answerNotice, noticesToShow } from './inAppNotices';
import './inAppNotice.css';

export function InAppNotice() {
  const all = useNotices();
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
    <section className="in-app-notice" role="status" aria-label="Notice" data-notice={notice.id} data-moment={notice.moment}>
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
