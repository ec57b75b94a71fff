// The project's note: the newest note of the last year on this project (or, for the time
// without a project, without one), shown and edited in place.
import { useState } from 'react';
import { refreshQueries } from '../../kit/data/cache';
import { formatDateShort } from '../../kit/data/dashboardFormat';
import { useNotes } from '../../kit/data/hooks';
import { currentDayKey } from '../../kit/data/ranges';
import { createWorkbookNote, updateWorkbookNote } from '../../kit/data/workbookNotes';
import { UNASSIGNED_ID, type ProjectView } from '../../kit/data/viewModels';
import { addDaysToKey } from '../../kit/services/timeFormat';
import { NoteCard } from '../kit/NoteCard';
import { noteSave, projectNote } from './cardRules';

export function ProjectNoteCard({ project, say }: { project: ProjectView; say: (text: string) => void }) {
  const today = currentDayKey();
  const { notes } = useNotes({ start: addDaysToKey(today, -365), end: today });
  const projectId = project.id === UNASSIGNED_ID ? null : project.id;
  const note = projectNote(notes, projectId);
  const [saved, setSaved] = useState(false);

  const save = async (typed: string) => {
    const plan = noteSave(typed, note);
    if (plan.kind === 'none') return true;
    try {
      if (plan.kind === 'update') await updateWorkbookNote({ id: plan.note.id, body: plan.body, noteTime: plan.note.noteTime, timeEntryId: plan.note.timeEntryId, projectId: plan.note.projectId });
      else await createWorkbookNote({ body: plan.body, source: 'manual', projectId });
      refreshQueries('notes:');
      setSaved(true);
      return true;
    } catch (err) {
      console.error('[LOCAL_DB] Note save failed:', err);
      say('The note could not be saved');
      return false;
    }
  };

  const footer = saved ? 'Saved to your notes' : note ? `Your latest note on it · ${formatDateShort(note.date)}` : 'Saved with your notes, on this device';
  return <NoteCard title="Project note" note={note?.text ?? ''} empty="A brief, a reminder, or a thought for later." footer={footer} onSave={save} />;
}
