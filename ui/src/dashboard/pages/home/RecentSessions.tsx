// The latest three of today's sessions, titled by their last check-in note.
import { Icon } from '../../../kit/components/icons';
import { clockMinutesOfDay } from '../../../kit/services/clockMinutes';
import { formatMinutesRange, type TimeFormat } from '../../../kit/services/timeFormat';
import type { SessionRecord } from '../../../kit/data/sessionRecord';
import { formatMinutesShort } from '../../../kit/data/ranges';
import { projectById } from '../../../kit/data/viewModels';
import { blockDetails } from '../../../kit/timeline/sessionDetail';
import type { NoteSpan } from '../../../kit/timeline/noteSpans';
import { noteText } from '../../../kit/timeline/dayTimeline';
import { liveMinutes, recentFooter, recentSessions } from './homeModel';

export function RecentSessions({
  today,
  day,
  spans,
  nowMs,
  timeFormat,
  openSession,
  openCalendar,
}: {
  today: readonly SessionRecord[];
  day: string;
  spans: readonly NoteSpan[];
  nowMs: number;
  timeFormat: TimeFormat;
  openSession: (r: SessionRecord) => void;
  openCalendar: () => void;
}) {
  const { shown, visible, hidden } = recentSessions(today);
  return (
    <section className="nl-card nl-recent">
      <header className="nl-card-head">
        <h2>Recent sessions</h2>
        <button type="button" className="nl-link" onClick={openCalendar}>
          Calendar
        </button>
      </header>
      {shown.length ? (
        <ul className="nl-session-rows">
          {shown.map((r) => {
            const checkIns = blockDetails(r, null, spans, { nowMs }).notes.filter((n) => n.kind === 'check_in' && noteText(n).trim());
            const last = checkIns.sort((a, b) => a.atMs - b.atMs)[checkIns.length - 1];
            const noted = !!last;
            const headline = last ? noteText(last).trim() : r.title;
            const project = projectById(r.projectId);
            const start = clockMinutesOfDay(r.startMs, day);
            const end = r.isLive ? clockMinutesOfDay(nowMs, day) : clockMinutesOfDay(r.endMs, day);
            const parts = [formatMinutesRange(start, end, timeFormat), project.name];
            if (noted && r.title !== project.name) parts.push(r.title);
            return (
              <li key={r.id}>
                <button type="button" onClick={() => openSession(r)}>
                  <span className="nl-mark" style={{ background: project.color }} />
                  <span className="nl-row-name">
                    {noted ? <Icon name="pen-line" className="nl-pen" size={13} /> : null}
                    {headline}
                  </span>
                  <span className="nl-caption">{parts.join(' · ')}</span>
                  <span className="nl-row-value">{formatMinutesShort(liveMinutes(r, nowMs))}</span>
                </button>
              </li>
            );
          })}
        </ul>
      ) : (
        <p className="nl-empty">{hidden > 0 ? 'Only sessions under a minute so far today.' : 'Sessions you track today will show here.'}</p>
      )}
      <footer className="nl-card-foot">
        <span title={hidden > 0 ? "Sessions under a minute still count in today's totals." : undefined}>{recentFooter(today.length, shown.length, visible, hidden)}</span>
        <span>On your device</span>
      </footer>
    </section>
  );
}
