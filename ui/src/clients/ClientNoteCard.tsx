// The client's note: shown, edited in place, saved with the client.
import { useState } from 'react';
import { refreshQueries } from '../dashboard/data/cache';
import type { ClientView } from '../dashboard/data/viewModels';
import { localData } from '../data/localData';

export function ClientNoteCard({ client, say }: { client: ClientView; say: (text: string) => void }) {
  const [editing, setEditing] = useState(false);
  const [text, setText] = useState(client.notes);
  const [saved, setSaved] = useState(false);
  const save = async () => {
    const next = text.trim();
    if (next === client.notes.trim()) {
      setEditing(false);
      return;
    }
    try {
      await localData.setClientNotes(client.id, next || null);
      refreshQueries('clients');
      setSaved(true);
      setEditing(false);
    } catch {
      say('The note could not be saved');
    }
  };
  return (
    <section className="pr-card pr-note">
      <header>
        <h3>Client note</h3>
        {!editing ? (
          <button
            type="button"
            className="pr-link"
            onClick={() => {
              setText(client.notes);
              setEditing(true);
            }}
          >
            {client.notes ? 'Edit' : 'Add note'}
          </button>
        ) : null}
      </header>
      {editing ? (
        <>
          <textarea aria-label="Client note" placeholder="Keep a small reminder here…" maxLength={600} value={text} onChange={(e) => setText(e.target.value)} />
          <div className="pr-note-actions">
            <button type="button" className="pr-button" onClick={() => setEditing(false)}>
              Cancel
            </button>
            <button type="button" className="pr-button is-primary" onClick={() => void save()}>
              Save note
            </button>
          </div>
        </>
      ) : (
        <p className={client.notes ? '' : 'pr-quiet'}>{client.notes || 'How they like to work, who to contact…'}</p>
      )}
      <small>{saved ? 'Saved with the client' : 'Kept with the client. It syncs when you are signed in.'}</small>
    </section>
  );
}
