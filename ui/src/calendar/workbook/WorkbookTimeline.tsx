// The workbook's timeline: sessions with their notes, untracked gaps, loose
// notes and the composer of the open note form.
import { useEffect, useRef } from 'react';
import { AppIcon } from '../../kit/controls/AppIcon';
import type { WorkbookNote } from '../../kit/data/workbookNotes';
import { formatDateLabel } from '../../kit/services/dateLabels';
import { formatDateKey } from '../../kit/services/timeFormat';
import type { WorkbookBlock, WorkbookDay } from './workbookDay';
import { formatClock, formatSeconds, noteBodyProblem } from './workbookFormat';

export interface NoteForm {
  mode: 'add' | 'edit';
  noteId?: string;
  time: string;
  initialTime: string;
  body: string;
  saving: boolean;
  error: string;
  checkIn?: { notedAt: string; timeEntryId: string; projectId: string };
}

interface Project {
  id: string;
  name: string;
  color?: string;
}

export interface WorkbookTimelineProps {
  day: string;
  today: string;
  model: WorkbookDay;
  form: NoteForm | null;
  setForm: (update: (f: NoteForm | null) => NoteForm | null) => void;
  save: () => void;
  cancel: () => void;
  confirmId: string | null;
  setConfirmId: (id: string | null) => void;
  remove: (id: string) => void;
  edit: (note: WorkbookNote) => void;
  projects: Project[];
  iconsDir: string | null;
  live: { session: number; idle: number; break: number; startTime: string | null };
  goTo: (day: string) => void;
}

function Composer({ form, setForm, save, cancel, projects }: Pick<WorkbookTimelineProps, 'setForm' | 'save' | 'cancel' | 'projects'> & { form: NoteForm }) {
  const body = useRef<HTMLTextAreaElement>(null);
  useEffect(() => body.current?.focus(), []);
  const keys = (e: React.KeyboardEvent) => {
    if (e.key === 'Enter' && !e.shiftKey) {
      e.preventDefault();
      save();
    } else if (e.key === 'Escape') {
      e.preventDefault();
      cancel();
    }
  };
  const project = form.checkIn ? projects.find((p) => p.id === form.checkIn?.projectId) : undefined;
  const tooLong = noteBodyProblem(form.body);
  return (
    <li className="wb-composer">
      {form.checkIn ? <p>Check-in · {formatClock(Date.parse(form.checkIn.notedAt))} · {project?.name ?? 'No project'}</p> : null}
      <input type="time" step={60} aria-label="Note time" value={form.time} disabled={form.saving} onKeyDown={keys} onChange={(e) => setForm((f) => (f ? { ...f, time: e.target.value, error: '' } : f))} />
      {/* No maxLength: a pasted text arrives whole and is refused with its length, never cut. */}
      <textarea ref={body} aria-label="Note" placeholder="What did you just do?" aria-invalid={tooLong ? true : undefined} aria-describedby={tooLong ? 'wb-note-length' : undefined} value={form.body} disabled={form.saving} onKeyDown={keys} onChange={(e) => setForm((f) => (f ? { ...f, body: e.target.value, error: '' } : f))} />
      {tooLong ? (
        <p id="wb-note-length" className="wb-note-length" role="alert">
          {tooLong}
        </p>
      ) : null}
      <div>
        <button type="button" disabled={form.saving || !form.body.trim() || !!tooLong} onClick={save}>
          {form.saving ? 'Saving…' : 'Save'}
        </button>
        <button type="button" disabled={form.saving} onClick={cancel}>
          Cancel
        </button>
      </div>
      {form.error ? <p role="alert">{form.error}</p> : null}
    </li>
  );
}

function NoteRow({ note, props }: { note: WorkbookNote; props: WorkbookTimelineProps }) {
  if (props.form?.mode === 'edit' && props.form.noteId === note.id) return <Composer {...props} form={props.form} />;
  const asking = props.confirmId === note.id;
  return (
    <li className="wb-note">
      <time>{formatClock(Date.parse(note.noteTime))}</time>
      <span className="wb-note-body">{note.body}</span>
      {note.source === 'check_in' ? <span className="wb-chip">Check-in</span> : null}
      {asking ? (
        <span role="group" aria-label="Confirm delete" className="wb-note-actions">
          Delete this note?
          <button type="button" onClick={() => props.remove(note.id)}>
            Delete
          </button>
          <button type="button" onClick={() => props.setConfirmId(null)}>
            Keep
          </button>
        </span>
      ) : (
        <span className="wb-note-actions">
          <button type="button" aria-label="Edit note" onClick={() => props.edit(note)}>
            Edit
          </button>
          <button type="button" aria-label="Delete note" onClick={() => props.setConfirmId(note.id)}>
            Delete
          </button>
        </span>
      )}
    </li>
  );
}

function BlockCard({ block, props }: { block: WorkbookBlock; props: WorkbookTimelineProps }) {
  const project = props.projects.find((p) => p.id === block.projectId);
  const isBreak = block.entryType === 'break';
  const colour = isBreak ? '#f5b73b' : project?.color || '#a49587';
  const duration = block.isLive ? props.live.session : block.durationSeconds;
  const idle = block.isLive ? props.live.idle : block.idleSeconds;
  const brk = block.isLive ? props.live.break : block.breakSeconds;
  return (
    <li className="wb-block">
      <span className="wb-bar" style={{ background: colour }} aria-hidden />
      <div>
        <strong>{isBreak ? 'Break' : (project?.name ?? 'No project')}</strong>
        {block.isLive ? <span className="wb-chip">Now</span> : null}
        <span>
          {formatClock(block.startMs)} – {block.isLive || block.endMs === null ? 'Now' : formatClock(block.endMs)}
        </span>
        <span>{formatSeconds(duration)}</span>
        {idle >= 60 ? <span>Idle {formatSeconds(idle)}</span> : null}
        {brk >= 60 && !isBreak ? <span>Break {formatSeconds(brk)}</span> : null}
        {block.topApps.length ? (
          <ul className="wb-apps" aria-label="Top apps">
            {block.topApps.map((a) => (
              <li key={a.name}>
                <AppIcon name={a.name} iconKey={a.iconKey} iconsDir={props.iconsDir} size={16} /> {a.name} {formatSeconds(a.seconds)}
              </li>
            ))}
          </ul>
        ) : null}
        {block.sessionNote ? <p className="wb-caption">{block.sessionNote}</p> : null}
        {block.notes.length ? (
          <ul className="wb-notes">
            {block.notes.map(({ note }) => (
              <NoteRow key={note.id} note={note} props={props} />
            ))}
          </ul>
        ) : null}
      </div>
    </li>
  );
}

export function WorkbookTimeline(props: WorkbookTimelineProps) {
  const { day, today, model, form } = props;
  const label = formatDateLabel(day, 'en-US', { weekday: 'long', month: 'long', day: 'numeric' });
  const adding = form?.mode === 'add';
  if (model.items.length === 0 && !adding) {
    const liveDay = props.live.startTime ? formatDateKey(Date.parse(props.live.startTime)) : null;
    if (day === today && liveDay && liveDay !== day) {
      const weekday = formatDateLabel(liveDay, 'en-US', { weekday: 'long' });
      return (
        <div className="wb-empty">
          <p>Your current session started {weekday}. It lives on that day.</p>
          <button type="button" onClick={() => props.goTo(liveDay)}>
            Go to {weekday}
          </button>
        </div>
      );
    }
    return <p className="wb-empty">{day === today ? 'Nothing here yet. Light the candle and today fills in.' : 'Nothing tracked this day.'}</p>;
  }
  return (
    <ol className="wb-timeline" aria-label={`Timeline for ${label}`}>
      {adding && form ? <Composer {...props} form={form} /> : null}
      {model.items.map((item) =>
        item.kind === 'block' ? (
          <BlockCard key={`b:${item.block.id}`} block={item.block} props={props} />
        ) : item.kind === 'gap' ? (
          <li key={`g:${item.startMs}`} className="wb-gap">
            {formatSeconds(item.seconds)} untracked
          </li>
        ) : (
          <NoteRow key={`n:${item.note.id}`} note={item.note} props={props} />
        ),
      )}
    </ol>
  );
}
