// A note shown and edited in place: "Edit" or "Add note", a text area of at most 600
// characters with "Cancel" and "Save note", and a line below. The owner saves it.
import { useState } from 'react';

export const NOTE_MAX = 600;

export interface NoteCardProps {
  title: string;
  /** The note as stored ('' for none). */
  note: string;
  /** Shown while there is no note. */
  empty: string;
  footer: string;
  /** Saves the typed text; resolves whether editing ends. */
  onSave: (typed: string) => Promise<boolean>;
}

export function NoteCard({ title, note, empty, footer, onSave }: NoteCardProps) {
  const [editing, setEditing] = useState(false);
  const [text, setText] = useState(note);
  const [busy, setBusy] = useState(false);
  const save = async () => {
    if (busy) return;
    setBusy(true);
    const done = await onSave(text);
    setBusy(false);
    if (done) setEditing(false);
  };
  return (
    <section className="pr-card pr-note" aria-label={title}>
      <header>
        <h3>{title}</h3>
        {!editing ? (
          <button
            type="button"
            className="pr-link"
            onClick={() => {
              setText(note);
              setEditing(true);
            }}
          >
            {note ? 'Edit' : 'Add note'}
          </button>
        ) : null}
      </header>
      {editing ? (
        <>
          <textarea aria-label={title} placeholder="Keep a small reminder here…" maxLength={NOTE_MAX} value={text} autoFocus onChange={(e) => setText(e.target.value)} />
          <div className="pr-note-actions">
            <button type="button" className="pr-button" onClick={() => setEditing(false)}>
              Cancel
            </button>
            <button type="button" className="pr-button is-primary" disabled={busy} onClick={() => void save()}>
              Save note
            </button>
          </div>
        </>
      ) : (
        <p className={note ? 'pr-note-text' : 'pr-quiet'}>{note || empty}</p>
      )}
      <small className="pr-quiet">{footer}</small>
    </section>
  );
}
