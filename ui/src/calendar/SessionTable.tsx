// The List view: the filtered sessions as a table, runs of short sessions
// gathered into rows that open to show them.
import { Fragment, useState } from 'react';
import { ExternalLink } from 'lucide-react';
import { Icon } from '../kit/components/icons';
import { AppIcon } from '../kit/controls/AppIcon';
import { Tooltip } from '../kit/controls/Tooltip';
import { Float, visibleRect } from '../kit/controls/Float';
import type { Rect } from '../kit/controls/placeFloat';
import type { SessionApp } from '../kit/data/sessionRecord';
import { projectById } from '../kit/data/viewModels';
import { projectTone } from '../kit/timeline/tones';
import { clusterShortSessions, splitVisibleSessions, type SessionGroup } from '../kit/timeline/geometry';
import { minutesLabel, sessionHeadline, type CalendarSession } from '../kit/timeline/noteSlices';
import type { NoteSpan } from '../kit/timeline/noteSpans';
import { blockDetails } from '../kit/timeline/sessionDetail';
import { formatClockRange, type TimeFormat } from '../kit/services/timeFormat';
import { HoverFacts } from './grid/HoverFacts';
import { sessionTimeText } from './grid/SessionBlocks';
import { hoverHandlers } from './hoverHandlers';

type HoverItem = CalendarSession | SessionGroup;
type OnHover = (item: HoverItem | null, el?: HTMLElement) => void;

function AppIcons({ apps }: { apps: readonly SessionApp[] }) {
  if (!apps.length) return <>—</>;
  const more = apps.length - 3;
  return (
    <span className="cal-table-apps">
      {apps.slice(0, 3).map((a) => (
        <AppIcon key={a.id} name={a.name} iconKey={a.iconKey} size={18} />
      ))}
      {more > 0 ? (
        <span className="cal-chip" aria-label={`${more} more ${more === 1 ? 'app' : 'apps'}`}>
          +{more}
        </span>
      ) : null}
    </span>
  );
}

function ProjectChip({ id }: { id: string }) {
  const p = projectById(id);
  const tone = projectTone(id);
  return (
    <span className={['cal-chip', tone.className].join(' ')} style={tone.style}>
      {p.name}
    </span>
  );
}

function Row({ s, open, timeFormat, onHover }: { s: CalendarSession; open: (s: CalendarSession) => void; timeFormat: TimeFormat; onHover: OnHover }) {
  const headline = sessionHeadline(s);
  return (
    <tr>
      <td>
        <button type="button" className="cal-link" onClick={() => open(s)} {...hoverHandlers<HoverItem>(s, onHover)}>
          {headline}
        </button>
        <small>{[s.appName && s.appName !== headline ? s.appName : '', s.detail].filter(Boolean).join(' · ')}</small>
      </td>
      <td>
        <ProjectChip id={s.projectId} />
      </td>
      <td>
        <AppIcons apps={s.apps} />
      </td>
      <td>{sessionTimeText(s, timeFormat)}</td>
      <td>{s.durationLabel}</td>
      <td>
        <Tooltip label="Session details">
          <button type="button" aria-label={`Open ${headline}`} onClick={() => open(s)}>
            <ExternalLink size={14} aria-hidden />
          </button>
        </Tooltip>
      </td>
    </tr>
  );
}

export function SessionTable({ sessions, open, timeFormat, spans = [] }: { sessions: CalendarSession[]; open: (s: CalendarSession) => void; timeFormat: TimeFormat; spans?: readonly NoteSpan[] }) {
  const [expanded, setExpanded] = useState<Set<string>>(new Set());
  const [hover, setHover] = useState<{ item: HoverItem; anchor: Rect } | null>(null);
  const onHover: OnHover = (item, el) => {
    const r = item && el ? (visibleRect(el) ?? el.getBoundingClientRect()) : null;
    setHover(item && r ? { item, anchor: { left: r.left, top: r.top, right: r.right, bottom: r.bottom } } : null);
  };
  const rows = clusterShortSessions(splitVisibleSessions(sessions).visible);
  const toggle = (key: string) =>
    setExpanded((old) => {
      const next = new Set(old);
      if (next.has(key)) next.delete(key);
      else next.add(key);
      return next;
    });
  return (
    <>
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
          if (r.kind === 'session') return <Row key={r.key} s={r.record as CalendarSession} open={open} timeFormat={timeFormat} onHover={onHover} />;
          const members = r.members as CalendarSession[];
          const isOpen = expanded.has(r.key);
          const names = r.projectIds.map((id) => projectById(id).name);
          const label = `${isOpen ? 'Hide' : 'Show'} the ${r.count} short sessions`;
          return (
            <Fragment key={r.key}>
              <tr className="cal-table-group">
                <td>
                  <button type="button" aria-expanded={isOpen} onClick={() => toggle(r.key)} {...hoverHandlers<HoverItem>(r, onHover)}>
                    <Icon name="chevron-right" size={14} strokeWidth={2} /> {r.count} short sessions
                  </button>
                  <small>
                    {minutesLabel(r.minutes)} tracked · {names.join(', ')}
                  </small>
                </td>
                <td>
                  {r.projectIds.length === 1 ? (
                    <ProjectChip id={r.projectIds[0]} />
                  ) : (
                    <span className="cal-table-projects">
                      {r.projectIds.slice(0, 3).map((id) => (
                        <span key={id} className="nl-dot" style={{ background: projectById(id).color }} aria-hidden="true" />
                      ))}
                      {r.projectIds.length} projects
                    </span>
                  )}
                </td>
                <td>
                  <AppIcons apps={blockDetails(r).apps} />
                </td>
                <td>{formatClockRange(r.start, r.end, timeFormat)}</td>
                <td>{minutesLabel(r.minutes)}</td>
                <td>
                  <Tooltip label={isOpen ? 'Hide these sessions' : 'Show these sessions'}>
                    <button type="button" aria-label={label} onClick={() => toggle(r.key)}>
                      <Icon name="chevron-right" size={14} strokeWidth={2} />
                    </button>
                  </Tooltip>
                </td>
              </tr>
              {isOpen ? members.map((m) => <Row key={m.id} s={m} open={open} timeFormat={timeFormat} onHover={onHover} />) : null}
            </Fragment>
          );
        })}
      </tbody>
    </table>
    {hover ? (
        <Float open anchor={hover.anchor} variant="card" sides={['right', 'bottom', 'top', 'left']} className="cal-facts">
          <HoverFacts item={hover.item} format={timeFormat} spans={spans} />
        </Float>
      ) : null}
    </>
  );
}
