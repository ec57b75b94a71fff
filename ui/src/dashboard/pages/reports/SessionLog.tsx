// Every session of a range: search, sort, and one row opened for details.
import { useState } from 'react';
import { AppIcon } from '../../../kit/controls/AppIcon';
import { Select } from '../../../kit/controls/Select';
import { Tooltip } from '../../../kit/controls/Tooltip';
import { monthDay } from '../../../kit/data/dashboardFormat';
import { useTimeFormat } from '../../../kit/data/hooks';
import { formatMinutesShort } from '../../../kit/data/ranges';
import type { SessionRecord } from '../../../kit/data/sessionRecord';
import { projectById, UNASSIGNED_ID } from '../../../kit/data/viewModels';
import { formatClockRange } from '../../../kit/services/timeFormat';
import { activePercent, filterSessions, noteLine, type SessionSort } from './sessionLogModel';
import { PanelHeader } from '../shared/analyticsKit';

const FOLDED = 6;

export function SessionLog({ records }: { records: readonly SessionRecord[] }) {
  const format = useTimeFormat();
  const [query, setQuery] = useState('');
  const [sort, setSort] = useState<SessionSort>('newest');
  const [open, setOpen] = useState<string | null>(null);
  const [all, setAll] = useState(false);
  const list = filterSessions(records, query, sort);
  const shown = all ? list : list.slice(0, FOLDED);
  return (
    <section className="nl-card nl-session-log">
      <PanelHeader title="Session log" subtitle={`${list.length} ${list.length === 1 ? 'session' : 'sessions'} · open a row for the details`}>
        <input
          type="search"
          placeholder="Find a session"
          aria-label="Search sessions"
          value={query}
          onChange={(e) => {
            setQuery(e.target.value);
            setAll(false);
          }}
        />
        <Select
          value={sort}
          onChange={(v) => setSort(v as SessionSort)}
          label="Sort sessions"
          variant="field"
          options={[
            { key: 'newest', label: 'Newest first' },
            { key: 'oldest', label: 'Oldest first' },
            { key: 'longest', label: 'Longest first' },
          ]}
        />
      </PanelHeader>
      {list.length === 0 ? (
        <p className="nl-empty">No sessions match this search.</p>
      ) : (
        <table>
          <thead>
            <tr>
              <th>Date &amp; time</th>
              <th>Session</th>
              <th>Project</th>
              <th>Tracked</th>
              <th>Active %</th>
              <th />
            </tr>
          </thead>
          <tbody>
            {shown.map((r) => {
              const p = projectById(r.projectId);
              const expanded = open === r.id;
              const toggle = () => setOpen(expanded ? null : r.id);
              const extra = r.apps.slice(5);
              return [
                <tr key={r.id} className={expanded ? 'is-open' : undefined}>
                  <td>
                    {monthDay(r.date)}
                    <br />
                    {formatClockRange(r.start, r.end, format)}
                  </td>
                  <td>
                    <button type="button" className="nl-link" onClick={toggle}>
                      {r.title}
                    </button>
                  </td>
                  <td>
                    <span className="dot" style={{ background: p.color }} /> {r.projectId === UNASSIGNED_ID || !p.real ? 'Unassigned' : p.name}
                  </td>
                  <td>{formatMinutesShort(r.duration)}</td>
                  <td>{activePercent(r)}%</td>
                  <td>
                    <Tooltip label={expanded ? 'Hide details' : 'Show details'}>
                      <button type="button" aria-label={`${expanded ? 'Hide' : 'Show'} details for ${r.title}`} onClick={toggle}>
                        {expanded ? '−' : '+'}
                      </button>
                    </Tooltip>
                  </td>
                </tr>,
                expanded ? (
                  <tr key={`${r.id}-detail`} className="nl-session-detail">
                    <td colSpan={6}>
                      <p>
                        <span className="is-productive">{formatMinutesShort(r.active)} active</span> <span className="is-idle">{formatMinutesShort(r.idle)} idle</span>{' '}
                        <span className="is-break">{formatMinutesShort(r.break)} break</span>
                      </p>
                      {r.apps.length ? (
                        <ul>
                          {r.apps.slice(0, 5).map((a) => (
                            <li key={a.id}>
                              <AppIcon name={a.name} iconKey={a.iconKey} size={16} /> {a.name} {formatMinutesShort(a.minutes)}
                            </li>
                          ))}
                          {extra.length ? <li>{`+ ${extra.length} more · ${formatMinutesShort(extra.reduce((s, a) => s + a.minutes, 0))}`}</li> : null}
                        </ul>
                      ) : (
                        <p>No app activity recorded</p>
                      )}
                      <p>{noteLine(r)}</p>
                    </td>
                  </tr>
                ) : null,
              ];
            })}
          </tbody>
        </table>
      )}
      {list.length > FOLDED ? (
        <footer className="nl-card-foot">
          {!all ? <span>{`${shown.length} of ${list.length} sessions`}</span> : null}
          <button type="button" className="nl-link" onClick={() => setAll(!all)}>
            {all ? 'Show fewer' : 'Show all sessions'}
          </button>
        </footer>
      ) : null}
    </section>
  );
}
