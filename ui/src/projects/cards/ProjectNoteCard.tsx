// The project's note: the newest note of the last year on this project (or, for the time
// without a project, without one), shown and edited in place.
import { useId, useState } from 'react';
import { refreshQueries } from '../../dashboard/data/cache';
import { formatDateShort } from '../../dashboard/data/dashboardFormat';
import { useNotes } from '../../dashboard/data/hooks';
import { currentDayKey } from '../../dashboard/data/ranges';
import { createWorkbookNote, updateWorkbookNote } from '../../dashboard/data/workbookNotes';
import { UNASSIGNED_ID, type ProjectView } from '../../dashboard/data/viewModels';
import { addDaysToKey } from '../../services/timeFormat';
import { noteSave, projectNote } from './cardRules';

export const NOTE_MAX = 600;

export function ProjectNoteCard({ project, say }: { project: ProjectView; say: (text: string) => void }) {
  const today = currentDayKey();
  const { notes } = useNotes({ start: addDaysToKey(today, -365), end: today });
  const projectId = project.id === UNASSIGNED_ID ? null : project.id;
  const note = projectNote(notes, projectId);
  const [editing, setEditing] = useState(false);
  const [text, setText] = useState('');
  const [saved, setSaved] = useState(false);
  const [busy, setBusy] = useState(false);
  const fieldId = useId();

  const save = async () => {
    const plan = noteSave(text, note);
    if (plan.kind === 'none') return setEditing(false);
    setBusy(true);
    try {
      if (plan.kind === 'update') await updateWorkbookNote({ id: plan.note.id, body: plan.body, noteTime: plan.note.noteTime, timeEntryId: plan.note.timeEntryId, projectId: plan.note.projectId });
      else await createWorkbookNote({ body: plan.body, source: 'manual', projectId });
      refreshQueries('notes:');
      setSaved(true);
      setEditing(false);
    } catch (err) {
      console.error('[PROJECTS] Note save failed:', err);
      say('The note could not be saved');
    } finally {
      setBusy(false);
    }
  };

  const footer = saved ? 'Saved to your notes' : note ? `Your latest note on it · ${formatDateShort(note.date)}` : 'Saved with your notes, on this device';
  return (
    <section className="pr-card pr-note" aria-label="Project note">
      <header>
        <h3>Project note</h3>
        {!editing ? (
          <button
            type="button"
            className="pr-button"
            onClick={() => {
              setText(note?.text ?? '');
              setEditing(true);
            }}
          >
            {note ? 'Edit' : 'Add note'}
          </button>
        ) : null}
      </header>
      {editing ? (
        <form
          onSubmit={(e) => {
            e.preventDefault();
            if (!busy) void save();
          }}
        >
          <label className="pr-field" htmlFor={fieldId}>
            <textarea id={fieldId} aria-label="Project note" placeholder="Keep a small reminder here…" maxLength={NOTE_MAX} value={text} autoFocus onChange={(e) => setText(e.target.value)} />
          </label>
          <div className="pr-note-actions">
            <button type="button" className="pr-button" onClick={() => setEditing(false)}>
              Cancel
            </button>
            <button type="submit" className="pr-button is-primary" disabled={busy}>
              Save note
            </button>
          </div>
        </form>
      ) : (
        <p className={note ? 'pr-note-text' : 'pr-quiet'}>{note ? note.text : 'A brief, a reminder, or a thought for later.'}</p>
      )}
      <small className="pr-quiet">{footer}</small>
    </section>
  );
}
