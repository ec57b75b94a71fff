// Today's sessions, drawn read-only: one slot per record with its length and
// the apps inside it.
import { formatLength, type TimelineRecord } from '../recap/recapDay';
import type { TimelineDayMessage } from '../recap/timelineBridge';

const time = (iso: string) => new Date(Date.parse(iso)).toLocaleTimeString([], { hour: '2-digit', minute: '2-digit' });

export function DayTimelineView({ message }: { message: TimelineDayMessage }) {
  const records = (message.day.records as TimelineRecord[]).filter((r) => r.seconds * 1000 >= message.minSessionMs);
  if (records.length === 0) return <p className="tl-empty">No sessions yet today.</p>;
  return (
    <ol className="tl-list" aria-label={`Sessions on ${message.day.today}`}>
      {records.map((r) => (
        <li key={r.id} className="tl-slot" title={r.apps.map((a) => `${a.app_name} ${formatLength(a.seconds)}`).join('\n')}>
          <span className="tl-time">
            {time(r.start)}–{time(r.end)}
          </span>
          <strong className="tl-project">{r.project_name || 'No project'}</strong>
          <span className="tl-length">{formatLength(r.seconds)}</span>
          {r.apps.length > 0 && <span className="tl-apps">{r.apps.map((a) => a.app_name).join(', ')}</span>}
        </li>
      ))}
    </ol>
  );
}
