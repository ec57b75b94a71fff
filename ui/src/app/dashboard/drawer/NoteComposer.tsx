// A note for now, or the answer to a check-in: the check-in's note keeps the
// prompt's time, entry and project.
import { useRef, useState, type FormEvent } from 'react';
import { formatTime } from '../../../kit/services/timeFormat';
import { refreshQueries } from '../../../kit/data/cache';
import { useTimeFormat } from '../../../kit/data/hooks';
import { isRealProject, projectById } from '../../../kit/data/viewModels';
import { createWorkbookNote } from '../../../kit/data/workbookNotes';
import { addNote } from '../../../kit/data/dashboardActions';
import type { CheckInIntent } from '../../../kit/relay/intents';
import { useDashboardSelector } from '../../../kit/data/useDashboard';
import type { DashboardState } from '../../../kit/data/dashboardStores';

const selectNotes = (s: DashboardState) => s.notes;

export function NoteComposer({ intent, close, closing, say }: { intent: CheckInIntent | null; close: () => void; closing: boolean; say: (t: string) => void }) {
  const [text, setText] = useState('');
  const [saving, setSaving] = useState(false);
  const area = useRef<HTMLTextAreaElement>(null);
  const format = useTimeFormat();
  const notes = useDashboardSelector(selectNotes);
  const note = intent?.note;
  const notedMs = note ? Date.parse(note.notedAt) : Number.NaN;
  const project = note?.projectId && isRealProject(note.projectId) ? projectById(note.projectId) : null;

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    const body = text.trim();
    if (!body || closing || saving) return;
    setSaving(true);
    let closed = false;
    try {
      if (note) {
        await createWorkbookNote({
          body,
          noteTime: note.notedAt,
          source: 'check_in',
          timeEntryId: note.timeEntryId || null,
          projectId: note.projectId || null,
        });
        refreshQueries('notes:');
        say('Note saved');
        close();
        closed = true;
      } else if (await addNote(body)) {
        close();
        closed = true;
      }
    } catch (err) {
      console.error('[NEW_LOOK] note not saved', err);
      say('The note could not be saved');
    } finally {
      setSaving(false);
      if (!closed) requestAnimationFrame(() => area.current?.focus());
    }
  };

  return (
    <form className="nl-note-composer" onSubmit={(e) => void submit(e)}>
      <p className="nl-drawer-intro">
        {note
          ? `For the check-in at ${Number.isFinite(notedMs) ? formatTime(notedMs, format) : ''}${project ? ` · ${project.name}` : ''}.`
          : 'A little context for your future self.'}
      </p>
      <label htmlFor="note-body" className="nl-field-label">
        Your note
      </label>
      <textarea
        id="note-body"
        ref={area}
        placeholder="What are you working on?"
        rows={6}
        required
        maxLength={500}
        autoFocus
        value={text}
        onChange={(e) => setText(e.target.value)}
      />
      <p className="nl-caption">Saved on this device, next to today&apos;s sessions.</p>
      <button type="submit" className="button" disabled={!text.trim() || closing || saving}>
        Save note
      </button>
      {notes.length ? (
        <section className="nl-earlier-notes" aria-label="Earlier notes">
          <h3>Earlier notes</h3>
          <ul>
            {notes.map((n) => (
              <li key={n.id}>
                <span className="nl-note-time">
                  {Number.isFinite(Date.parse(n.noteTime)) ? formatTime(Date.parse(n.noteTime), format) : n.time}
                  {n.project ? ` · ${n.project}` : ''}
                </span>{' '}
                {n.text}
              </li>
            ))}
          </ul>
        </section>
      ) : null}
    </form>
  );
}
