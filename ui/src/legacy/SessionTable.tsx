// The session table of Analytics and a project's detail: eight rows a page,
// a row opens its Session Detail.
import { useState } from 'react';
import { legacyDuration } from './legacyFigures';
import { SessionDetail } from './ReportCards';
import type { SessionRow } from './sessionRows';
import { dateTimeOf, useLegacyTimeFormat } from './timeFormat';

const PAGE_SIZE = 8;

export function SessionTable({ rows, topApps }: { rows: readonly SessionRow[]; topApps: ReadonlyMap<string, string> }) {
  const format = useLegacyTimeFormat();
  const [pageAt, setPageAt] = useState(0);
  const [open, setOpen] = useState<SessionRow | null>(null);
  const pages = Math.max(1, Math.ceil(rows.length / PAGE_SIZE));
  const at = Math.min(pageAt, pages - 1);
  const page = rows.slice(at * PAGE_SIZE, at * PAGE_SIZE + PAGE_SIZE);
  return (
    <>
      {rows.length === 0 ? (
        <p>No sessions match this filter.</p>
      ) : (
        <table className="legacy-table">
          <thead>
            <tr>
              {['Time', 'Duration', 'Focus Score', 'Type', 'Top Project', 'Top App', 'Notes'].map((h) => (
                <th key={h}>{h}</th>
              ))}
            </tr>
          </thead>
          <tbody>
            {page.map((r) => (
              <tr key={r.entry.id} className="legacy-row" tabIndex={0} onClick={() => setOpen(r)} onKeyDown={(e) => e.key === 'Enter' && setOpen(r)}>
                <td>{dateTimeOf(r.entry.start_time, format)}</td>
                <td>{legacyDuration(r.seconds)}</td>
                <td>{r.score ?? '—'}</td>
                <td>{r.type}</td>
                <td>{r.project}</td>
                <td>{topApps.get(r.entry.id) ?? '-'}</td>
                <td>{r.entry.note ?? ''}</td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
      <p>
        Showing {page.length} of {rows.length} sessions{' '}
        <button type="button" disabled={at === 0} onClick={() => setPageAt(at - 1)}>
          Prev
        </button>
        <button type="button" disabled={at + 1 >= pages} onClick={() => setPageAt(at + 1)}>
          Next
        </button>
      </p>
      {open && <SessionDetail row={open} topApp={topApps.get(open.entry.id) ?? '-'} onClose={() => setOpen(null)} />}
    </>
  );
}
