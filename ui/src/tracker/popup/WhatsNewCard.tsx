// The first launch after an update: what changed, over the popup, until "Got it".
import { useEffect, useState } from 'react';
import { getAppVersion } from '../../user/appVersion';
import type { ReleaseNote } from '../../user/releaseNotes';
import { localVersionStore, whatsNewAtLaunch, type VersionStore } from '../../user/whatsNew';
import './whatsNew.css';

/** The note to show once this launch's version is known, and how to put it away. */
export function useWhatsNew(store: VersionStore = localVersionStore) {
  const [note, setNote] = useState<ReleaseNote | null>(null);
  useEffect(() => {
    let live = true;
    void getAppVersion().then((version) => {
      if (live) setNote(whatsNewAtLaunch(version, store));
    });
    return () => {
      live = false;
    };
  }, [store]);
  const done = () => {
    if (note) store.set(note.version);
    setNote(null);
  };
  return { note, done };
}

export function WhatsNewCard({ note, onDone }: { note: ReleaseNote; onDone: () => void }) {
  return (
    <div className="whats-new" role="dialog" aria-modal="true" aria-labelledby="whats-new-title">
      <div className="whats-new__card">
        <p className="whats-new__date">{note.label}</p>
        <h2 id="whats-new-title" className="whats-new__title">{`What’s new in ${note.version}`}</h2>
        <p className="whats-new__caption">{note.description}</p>
        <ul className="whats-new__changes">
          {note.changes.map((c) => (
            <li key={c.label}>
              <strong>{c.label}</strong>
              <span>{c.description}</span>
            </li>
          ))}
        </ul>
        <button type="button" className="button button--primary" autoFocus onClick={onDone}>
          Got it
        </button>
      </div>
    </div>
  );
}

/** The card of this launch's version, while it has one to show. */
export function WhatsNewAtLaunch() {
  const { note, done } = useWhatsNew();
  return note ? <WhatsNewCard note={note} onDone={done} /> : null;
}
