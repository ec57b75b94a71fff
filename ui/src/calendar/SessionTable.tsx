// The List view: the filtered sessions as a table, runs of short sessions
// gathered into rows that open to show them.
import { Fragment, useState } from 'react';
import { ChevronRight, ExternalLink } from 'lucide-react';
import { AppIcon } from '../controls/AppIcon';
import { projectById } from '../data/viewModels';
import { projectTone } from '../timeline/tones';
import { clusterShortSessions, splitVisibleSessions } from '../timeline/geometry';
import { minutesLabel, sessionHeadline, type CalendarSession } from '../timeline/noteSlices';
import { formatClockRange, type TimeFormat } from '../services/timeFormat';
import { sessionTimeText } from './grid/SessionBlocks';

function ProjectChip({ id }: { id: string }) {
  const p = projectById(id);
  const tone = projectTone(id);
  return (
    <span className={['cal-chip', tone.className].join(' ')} style={tone.style}>
      {p.name}
    </span>
  );
}

function Row({ s, open, timeFormat }: { s: CalendarSession; open: (s: CalendarSession) => void; timeFormat: TimeFormat }) {
  const headline = sessionHeadline(s);
  const more = s.apps.length - 3;
  return (
    <tr>
      <td>
        <button type="button" className="cal-link" onClick={() => open(s)}>
          {headline}
        </button>
        <small>{[s.appName && s.appName !== headline ? s.appName : '', s.detail].filter(Boolean).join(' · ')}</small>
      </td>
      <td>
        <ProjectChip id={s.projectId} />
      </td>
      <td>
        {s.apps.length
          ? s.apps.slice(0, 3).map((a) => <AppIcon key={a.id} name={a.name} iconKey={a.iconKey} size={18} />)
          : '—'}
        {more > 0 ? <span className="cal-chip" aria-label={`${more} more ${more === 1 ? 'app' : 'apps'}`}>+{more}</span> : null}
      </td>
      <td>{sessionTimeText(s, timeFormat)}</td>
      <td>{s.durationLabel}</td>
      <td>
        <button type="button" title="Session details" aria-label={`Open ${headline}`} onClick={() => open(s)}>
          <ExternalLink size={14} aria-hidden />
        </button>
      </td>
    </tr>
  );
}

export function SessionTable({ sessions, open, timeFormat }: { sessions: CalendarSession[]; open: (s: CalendarSession) => void; timeFormat: TimeFormat }) {
  const [expanded, setExpanded] = useState<Set<string>>(new Set());
  const rows = clusterShortSessions(splitVisibleSessions(sessions).visible);
  const toggle = (key: string) =>
    setExpanded((old) => {
      const next = new Set(old);
      if (next.has(key)) next.delete(key);
      else next.add(key);
      return next;
    });
  return (
    <table className="cal-table">
      <thead>
        <tr>
          <th>Session</th>
          <th>Project</th>
          <th>Applications</th>
          <th>Time</th>
          <th>Duration</th>
          <th>
            <span className="nl-visually-hidden">Open session</span>
          </th>
        </tr>
      </thead>
      <tbody>
        {rows.map((r) => {
          if (r.kind === 'session') return <Row key={r.key} s={r.record as CalendarSession} open={open} timeFormat={timeFormat} />;
          const members = r.members as CalendarSession[];
          const isOpen = expanded.has(r.key);
          const names = r.projectIds.map((id) => projectById(id).name);
          const label = `${isOpen ? 'Hide' : 'Show'} the ${r.count} short sessions`;
          return (
            <Fragment key={r.key}>
              <tr className="cal-table-group">
                <td>
                  <button type="button" aria-expanded={isOpen} onClick={() => toggle(r.key)}>
                    <ChevronRight size={14} aria-hidden /> {r.count} short sessions
                  </button>
                  <small>
                    {minutesLabel(r.minutes)} tracked · {names.join(', ')}
                  </small>
                </td>
                <td>{r.projectIds.length === 1 ? <ProjectChip id={r.projectIds[0]} /> : `${r.projectIds.length} projects`}</td>
                <td>—</td>
                <td>{formatClockRange(r.start, r.end, timeFormat)}</td>
                <td>{minutesLabel(r.minutes)}</td>
                <td>
                  <button type="button" title={isOpen ? 'Hide these sessions' : 'Show these sessions'} aria-label={label} onClick={() => toggle(r.key)}>
                    <ChevronRight size={14} aria-hidden />
                  </button>
                </td>
              </tr>
              {isOpen ? members.map((m) => <Row key={m.id} s={m} open={open} timeFormat={timeFormat} />) : null}
            </Fragment>
          );
        })}
      </tbody>
    </table>
  );
}
