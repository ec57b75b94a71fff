// The workbook: one local day as it happened, its notes written, edited and
// deleted, and a timesheet of the day's notes that exports as CSV.
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { NotebookPen } from 'lucide-react';
import { Icon } from '../../kit/components/icons';
import { invoke, isInsideShell } from '../../kit/shell';
import { localData } from '../../kit/data/localData';
import { useTimeTracking } from '../../tracker/trackingContext';
import { createWorkbookNote, deleteWorkbookNote, updateWorkbookNote, type WorkbookNote } from '../../kit/data/workbookNotes';
import { getLocalToggle, setLocalToggle } from '../../kit/services/localToggles';
import { addDaysToKey, formatDateKey } from '../../kit/services/timeFormat';
import { formatDateLabel } from '../../kit/services/dateLabels';
import { buildTimesheetRows, buildWorkbookDay, findBlockAt, type LiveSession } from './workbookDay';
import { checkNoteTime, defaultNoteTime, formatClock, formatSeconds, noteBodyProblem, timesheetCsv } from './workbookFormat';
import { useWorkbookDay } from './useWorkbookDay';
import { WorkbookTimeline, type NoteForm } from './WorkbookTimeline';
import { WorkbookTimesheet } from './WorkbookTimesheet';

export interface CheckInIntent {
  id: string;
  note: { notedAt: string; dateLocal: string; timeEntryId: string; projectId: string };
}

export interface WorkbookPageProps {
  initialDateKey?: string;
  onDateChange?: (day: string) => void;
  composeIntent?: CheckInIntent | null;
  onComposeIntentHandled?: () => void;
}

const DAY_SHAPE = /^\d{4}-\d{2}-\d{2}$/;
type Ctx = ReturnType<typeof useTimeTracking> & Record<string, unknown>;

export function WorkbookPage({ initialDateKey, onDateChange, composeIntent, onComposeIntentHandled }: WorkbookPageProps) {
  const ctx = useTimeTracking() as Ctx;
  const [clock, setClock] = useState(() => Date.now());
  const today = formatDateKey(Math.max(clock, Number(ctx.liveLastTickMs) || 0));
  const [day, setDay] = useState(() => (initialDateKey && DAY_SHAPE.test(initialDateKey) && initialDateKey <= today ? initialDateKey : today));
  const [follow, setFollow] = useState(day === today);
  const [view, setView] = useState<'timeline' | 'timesheet'>(() => (getLocalToggle('workbook-view') === 'timesheet' ? 'timesheet' : 'timeline'));
  const [form, setForm] = useState<NoteForm | null>(null);
  const [confirmId, setConfirmId] = useState<string | null>(null);
  const [info, setInfo] = useState('');
  const [exportMessage, setExportMessage] = useState<{ text: string; tone: 'success' | 'error' } | null>(null);
  const [exporting, setExporting] = useState(false);
  const refreshProjects = useCallback(async () => {
    const refresh = ctx.refreshProjects;
    if (typeof refresh === 'function') await refresh();
  }, [ctx.refreshProjects]);
  const { loaded, loading, error, load, setNotes } = useWorkbookDay(day, () => setClock(Date.now()), refreshProjects);

  // Today rolls over while the page follows it; the clock is read again on focus and visibility.
  useEffect(() => {
    const tick = () => setClock(Date.now());
    window.addEventListener('focus', tick);
    document.addEventListener('visibilitychange', tick);
    return () => {
      window.removeEventListener('focus', tick);
      document.removeEventListener('visibilitychange', tick);
    };
  }, []);
  useEffect(() => {
    if (follow && day !== today) setDay(today);
  }, [follow, day, today]);
  const dateChange = useRef(onDateChange);
  dateChange.current = onDateChange;
  useEffect(() => {
    dateChange.current?.(day);
  }, [day]);

  const choose = useCallback(
    (next: string) => {
      if (!next || !DAY_SHAPE.test(next) || next > today) return;
      setDay(next);
      setFollow(next === today);
      setForm(null);
      setConfirmId(null);
      setInfo('');
      setExportMessage(null);
    },
    [today],
  );
  const lastInitial = useRef(initialDateKey);
  useEffect(() => {
    if (initialDateKey === lastInitial.current) return;
    lastInitial.current = initialDateKey;
    if (!initialDateKey || !DAY_SHAPE.test(initialDateKey)) return;
    const clamped = initialDateKey > today ? today : initialDateKey;
    if (clamped !== day) choose(clamped);
  }, [initialDateKey, today, day, choose]);

  const entry = ctx.currentEntry as Record<string, unknown> | null;
  const live: LiveSession | null = ctx.isTracking && entry && typeof entry.start_time === 'string'
    ? { id: typeof entry.id === 'string' ? entry.id : null, projectId: typeof entry.project_id === 'string' && entry.project_id ? entry.project_id : null, entryType: typeof entry.entry_type === 'string' ? entry.entry_type : 'work', startTime: entry.start_time }
    : null;
  const liveKey = live ? `${live.id}|${live.startTime}` : 'off';

  // A background load 1.2 s after the tracking state changes, and every 30 s while tracking today.
  useEffect(() => {
    const t = window.setTimeout(() => void load(true), 1200);
    return () => window.clearTimeout(t);
  }, [liveKey, load]);
  useEffect(() => {
    if (liveKey === 'off' || day !== today) return;
    const t = window.setInterval(() => void load(true), 30_000);
    return () => window.clearInterval(t);
  }, [liveKey, day, today, load]);

  const shown = loaded && loaded.day === day ? loaded : null;
  const model = useMemo(() => buildWorkbookDay(day, shown?.entries ?? [], shown?.apps ?? [], shown?.notes ?? [], live), [day, shown, live?.id, live?.startTime, live?.projectId, live?.entryType]); // eslint-disable-line react-hooks/exhaustive-deps -- the live session by its fields, not its object
  const rows = useMemo(() => buildTimesheetRows(model), [model]);
  const projects = (ctx.projects ?? []) as { id: string; name: string; color?: string }[];
  const projectName = (id: string | null) => (id ? (projects.find((p) => p.id === id)?.name ?? null) : null);

  // A new check-in intent opens a check-in form on its day.
  const lastIntent = useRef<string | null>(null);
  useEffect(() => {
    if (!composeIntent || composeIntent.id === lastIntent.current) return;
    lastIntent.current = composeIntent.id;
    const target = composeIntent.note.dateLocal && composeIntent.note.dateLocal <= today ? composeIntent.note.dateLocal : today;
    setDay(target);
    setFollow(target === today);
    setView('timeline');
    setConfirmId(null);
    setInfo('');
    const at = formatClock(Date.parse(composeIntent.note.notedAt));
    setForm({ mode: 'add', time: at, initialTime: at, body: '', saving: false, error: '', checkIn: { notedAt: composeIntent.note.notedAt, timeEntryId: composeIntent.note.timeEntryId, projectId: composeIntent.note.projectId } });
  }, [composeIntent, today]);

  // An open edit form closes when its note is removed elsewhere.
  useEffect(() => {
    if (form?.mode === 'edit' && !form.saving && shown && !shown.notes.some((n) => n.id === form.noteId)) {
      setForm(null);
      setInfo('That note was removed.');
    }
  }, [shown, form]);

  const firstLoad = !shown;
  const openAdd = () => {
    const t = defaultNoteTime(day, today, Date.now(), model);
    setForm({ mode: 'add', time: t, initialTime: t, body: '', saving: false, error: '' });
    setInfo('');
    setConfirmId(null);
  };
  const closeForm = () => {
    if (form?.checkIn) onComposeIntentHandled?.();
    setForm(null);
  };
  const save = async () => {
    if (!form || form.saving) return;
    const body = form.body.trim();
    if (!body) return;
    const tooLong = noteBodyProblem(body);
    if (tooLong) {
      setForm({ ...form, error: tooLong });
      return;
    }
    const checked = checkNoteTime(day, form.time, Date.now());
    if (!checked.ok) {
      setForm({ ...form, error: checked.error });
      return;
    }
    const unchanged = form.time === form.initialTime;
    const block = findBlockAt(model.blocks, checked.ms);
    const at = new Date(checked.ms).toISOString();
    const links = { timeEntryId: block?.id ?? null, projectId: block?.projectId ?? null };
    setForm({ ...form, saving: true, error: '' });
    try {
      let saved: WorkbookNote;
      if (form.mode === 'edit' && form.noteId) {
        saved = unchanged ? await updateWorkbookNote({ id: form.noteId, body }) : await updateWorkbookNote({ id: form.noteId, body, noteTime: at, ...links });
        setNotes((list) => list.map((n) => (n.id === saved.id ? saved : n)));
      } else {
        const liveBlock = model.blocks.find((b) => b.isLive);
        if (form.checkIn) {
          saved = unchanged
            ? await createWorkbookNote({ body, source: 'check_in', noteTime: form.checkIn.notedAt, timeEntryId: form.checkIn.timeEntryId || null, projectId: form.checkIn.projectId || null })
            : await createWorkbookNote({ body, source: 'check_in', noteTime: at, ...links });
        } else if (day === today && unchanged && liveBlock) {
          saved = await createWorkbookNote({ body, source: 'manual', timeEntryId: liveBlock.id, projectId: liveBlock.projectId });
        } else {
          saved = await createWorkbookNote({ body, source: 'manual', noteTime: at, ...links });
        }
        setNotes((list) => (saved.dateLocal === day && !list.some((n) => n.id === saved.id) ? [...list, saved] : list));
      }
      if (form.checkIn) onComposeIntentHandled?.();
      setForm(null);
    } catch (err) {
      console.error('[WORKBOOK] Unable to save note:', err);
      setForm((f) => (f ? { ...f, saving: false, error: "Couldn't save this note right now." } : f));
    }
  };
  const remove = async (id: string) => {
    setConfirmId(null);
    try {
      await deleteWorkbookNote(id);
      setNotes((list) => list.filter((n) => n.id !== id));
    } catch (err) {
      console.error('[WORKBOOK] Unable to delete note:', err);
      setInfo("Couldn't delete this note right now.");
    }
  };
  const doExport = async () => {
    if (!isInsideShell()) {
      setExportMessage({ text: 'Export is available in the desktop app.', tone: 'error' });
      return;
    }
    setExporting(true);
    setExportMessage(null);
    try {
      const path = await invoke<string | null>('plugin:dialog|save', { options: { defaultPath: `vantory-timesheet-${day}.csv`, filters: [{ name: 'CSV', extensions: ['csv'] }] } });
      if (!path) return;
      await localData.writeExportFile(path, timesheetCsv(day, rows, projectName));
      setExportMessage({ text: `Exported ${rows.length} notes.`, tone: 'success' });
    } catch (err) {
      console.error('[WORKBOOK] Export failed:', err);
      setExportMessage({ text: "Couldn't export right now.", tone: 'error' });
    } finally {
      setExporting(false);
    }
  };
  const switchView = (v: 'timeline' | 'timesheet') => {
    setView(v);
    setLocalToggle('workbook-view', v);
  };

  const isToday = day === today;
  const totals = isToday
    ? { tracked: Number(ctx.liveTotalSeconds) || 0, idle: Number(ctx.liveIdleSeconds) || 0, break: Number(ctx.liveBreakSeconds) || 0 }
    : { tracked: model.totals.trackedSeconds, idle: model.totals.idleSeconds, break: model.totals.breakSeconds };
  const long = formatDateLabel(day, navigator.language && navigator.language !== 'C' ? navigator.language : 'en-US', { weekday: 'long', month: 'long', day: 'numeric' });
  return (
    <section className="wb-page" aria-label="Workbook">
      <header className="wb-header">
        <span className="wb-eyebrow">{long.toUpperCase()}</span>
        <h1>Workbook</h1>
        <p>{isToday ? 'Your day, as it happened.' : `What ${formatDateLabel(day, 'en-US', { month: 'short', day: 'numeric' })} looked like.`}</p>
        <div className="wb-nav">
          <button type="button" aria-label="Previous day" onClick={() => choose(addDaysToKey(day, -1))}>
            <Icon name="chevron-left" size={16} strokeWidth={2} />
          </button>
          <input type="date" aria-label="Pick a day" max={today} value={day} onChange={(e) => choose(e.target.value)} />
          <button type="button" aria-label="Next day" disabled={isToday} onClick={() => choose(addDaysToKey(day, 1))}>
            <Icon name="chevron-right" size={16} strokeWidth={2} />
          </button>
          <button type="button" disabled={isToday} onClick={() => choose(today)}>
            Today
          </button>
        </div>
        <div role="group" aria-label="Workbook view" className="wb-views">
          <button type="button" aria-pressed={view === 'timeline'} onClick={() => switchView('timeline')}>
            Timeline
          </button>
          <button type="button" aria-pressed={view === 'timesheet'} onClick={() => switchView('timesheet')}>
            Timesheet
          </button>
        </div>
        {view === 'timeline' ? (
          <button type="button" className="wb-primary" disabled={firstLoad || loading || form?.mode === 'add'} onClick={openAdd}>
            <NotebookPen size={16} aria-hidden /> Note
          </button>
        ) : (
          <button type="button" className="wb-primary" disabled={rows.length === 0 || exporting} onClick={() => void doExport()}>
            <Icon name="download" size={16} strokeWidth={2} /> Export CSV
          </button>
        )}
      </header>
      <dl className="wb-summary" aria-label="Day summary">
        {(
          [
            ['Tracked', formatSeconds(totals.tracked)],
            ['Idle', formatSeconds(totals.idle)],
            ['Break', formatSeconds(totals.break)],
            ['Sessions', String(model.totals.sessions)],
            ['Notes', String(model.totals.notes)],
          ] as const
        ).map(([k, v]) => (
          <div key={k}>
            <dt>{k}</dt>
            <dd>{v}</dd>
          </div>
        ))}
      </dl>
      {info ? <p role="status">{info}</p> : null}
      {error ? <p role="alert">{error}</p> : null}
      {exportMessage ? <p role={exportMessage.tone === 'success' ? 'status' : 'alert'}>{exportMessage.text}</p> : null}
      {firstLoad ? (
        <div className="wb-placeholder" aria-busy="true">
          <span />
          <span />
          <span />
        </div>
      ) : view === 'timesheet' ? (
        <WorkbookTimesheet rows={rows} projectName={projectName} />
      ) : (
        <WorkbookTimeline
          day={day}
          today={today}
          model={model}
          form={form}
          setForm={setForm}
          save={() => void save()}
          cancel={closeForm}
          confirmId={confirmId}
          setConfirmId={setConfirmId}
          remove={(id) => void remove(id)}
          edit={(n) => {
            const t = formatClock(Date.parse(n.noteTime));
            setForm({ mode: 'edit', noteId: n.id, time: t, initialTime: t, body: n.body, saving: false, error: '' });
          }}
          projects={projects}
          iconsDir={shown?.iconsDir ?? null}
          live={{ session: Number(ctx.liveSessionSeconds) || 0, idle: Number(entry?.idle_time) || 0, break: Number(entry?.break_time) || 0, startTime: live?.startTime ?? null }}
          goTo={choose}
        />
      )}
    </section>
  );
}
