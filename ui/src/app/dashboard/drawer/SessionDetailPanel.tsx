// The details of one session: what was written in it, its split and its applications.
import { useMemo, useState } from 'react';
import { addDaysToKey, formatClockRange, formatDateKey } from '../../../kit/services/timeFormat';
import { AppIcon } from '../../../kit/controls/AppIcon';
import { useNotes, useRecords, useTimeFormat, useViewer } from '../../../kit/data/hooks';
import { formatMinutesShort } from '../../../kit/data/ranges';
import { projectById } from '../../../kit/data/viewModels';
import { attachNotesToSessions } from '../../../kit/timeline/noteSpans';
import { latestCheckIn, minutesLabel, noteSlices } from '../../../kit/timeline/noteSlices';
import { NoteLog, SplitBar, SplitLegend } from '../../../kit/timeline/SessionFacts';
import { blockDetails, longestActiveMinutes } from '../../../kit/timeline/sessionDetail';
import { useLiveSelector } from '../../../kit/data/useDashboard';
import type { LiveCounters } from '../../../kit/data/dashboardStores';
import { normaliseSession } from './sessionValue';

const selectLive = (c: LiveCounters) => `${c.sessionSeconds}|${c.breakSeconds}|${c.clock}`;

export function SessionDetailPanel({ value }: { value: unknown }) {
  const record = normaliseSession(value);
  const format = useTimeFormat();
  const viewer = useViewer();
  const { blurTitles } = viewer;
  const checkInIntervalMin = viewer.user?.project_check_in_interval_minutes;
  const live = useLiveSelector(selectLive);
  const [all, setAll] = useState(false);
  const date = record?.date ?? formatDateKey(Date.now());
  const range = useMemo(() => ({ start: date, end: addDaysToKey(date, 1) }), [date]);
  const { notes } = useNotes(range);
  const { records } = useRecords(range);

  if (!record) {
    const v = (value ?? {}) as { projectId?: string; title?: string; duration?: number; start?: string; end?: string };
    const p = projectById(v.projectId);
    return (
      <div className="nl-session-short">
        <span className="nl-dot" style={{ background: p.color }} /> {p.name}
        <h3 className={blurTitles ? 'nl-blur-title' : undefined}>{v.title || p.name}</h3>
        <p>
          {formatMinutesShort(v.duration ?? 0)} · {v.start && v.end ? formatClockRange(v.start, v.end, format) : ''}
        </p>
      </div>
    );
  }
  const project = projectById(record.projectId);
  const all_ = records.some((r) => r.entryId === record.entryId) ? records : [...records, record];
  const spans = record.entryId ? attachNotesToSessions(notes, all_, { checkInIntervalMin }) : [];
  const now = Date.now();
  const details = blockDetails(record, null, spans, { nowMs: now });
  const slices = noteSlices(details.notes, details.startMs, record.isLive ? Math.max(now, record.endMs) : record.endMs, { live: record.isLive });
  const latest = latestCheckIn(details.notes);
  const fromNote = latest ? String(latest.note.text ?? '').trim() : '';
  const title = fromNote || record.title || project.name;
  const sub = fromNote ? [record.title !== project.name ? record.title : '', record.apps[0]?.name !== record.title ? (record.apps[0]?.name ?? '') : ''].filter(Boolean).join(' · ') : '';
  const [sessionSeconds, breakSeconds, clock] = live.split('|');
  const duration = record.isLive ? formatMinutesShort(Number(record.entryType === 'break' ? breakSeconds : sessionSeconds) / 60) : minutesLabel(record.duration);
  const nextDay = !record.isLive && formatDateKey(record.endMs) > record.date;
  const longest = longestActiveMinutes(record, now);
  const apps = details.apps.filter((a) => a.minutes > 0 || a.tracked > 0);
  const top = Math.max(1, ...apps.map((a) => a.minutes || a.tracked));
  return (
    <div className="nl-session-detail">
      <header>
        <span className="nl-project">
          <span className="nl-dot" style={{ background: project.color }} /> {project.name}
        </span>
        <h3 className={blurTitles ? 'nl-blur-title' : undefined}>{title}</h3>
        {sub ? <p className={['nl-session-sub', blurTitles ? 'nl-blur-title' : ''].filter(Boolean).join(' ')}>{sub}</p> : null}
        <p className="nl-session-time">
          <strong>{duration}</strong> · {formatClockRange(record.start, record.isLive ? clock : record.end, format)}
          {nextDay ? ' (ends the next day)' : ''}
          {record.isLive ? <span className="nl-running"> Running</span> : null}
        </p>
      </header>
      <section aria-label="What you did">
        <h4>What you did</h4>
        <NoteLog slices={slices} timeFormat={format} empty={record.isLive ? 'No note yet' : 'No note'} className="nl-note-log" />
        {!slices.some((s) => s.kind === 'check_in') ? <p className="nl-hint">Write a line at each check-in and it shows here, with the time it covers.</p> : null}
      </section>
      <section aria-label="Time breakdown">
        <h4>Time breakdown</h4>
        <SplitBar split={details} className="nl-drawer-split" />
        <SplitLegend split={details} shares className="nl-split-legend" />
        {details.idle + details.break >= 1 && longest >= 1 ? <p>Longest active stretch {formatMinutesShort(longest)}</p> : null}
      </section>
      <section aria-label="Apps used">
        <h4>Apps used {apps.length}</h4>
        {apps.length === 0 ? <p>No app was in use long enough to record.</p> : null}
        <ul className="nl-app-bars">
          {(all ? apps : apps.slice(0, 6)).map((a) => (
            <li key={a.id}>
              <AppIcon name={a.name} iconKey={a.iconKey} size={22} />
              <span className={blurTitles ? 'nl-blur-title' : undefined}>{a.name}</span>
              <span className="nl-app-bar" style={{ width: `${Math.max(3, ((a.minutes || a.tracked) / top) * 100)}%` }} />
              <span>{formatMinutesShort(a.minutes || a.tracked)}</span>
            </li>
          ))}
        </ul>
        {apps.length > 6 ? (
          <button type="button" className="button button--secondary" onClick={() => setAll(!all)}>
            {all ? 'Show fewer' : `Show all ${apps.length} apps`}
          </button>
        ) : null}
      </section>
    </div>
  );
}
