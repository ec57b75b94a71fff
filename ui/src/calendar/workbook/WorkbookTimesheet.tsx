// The day's notes as a timesheet: each note with the stretch of work it closes.
import { formatClock, formatSeconds } from './workbookFormat';
import type { TimesheetRow } from './workbookDay';

export function WorkbookTimesheet({ rows, projectName }: { rows: TimesheetRow[]; projectName: (id: string | null) => string | null }) {
  if (rows.length === 0) return <p className="wb-empty">No notes this day yet.</p>;
  return (
    <table className="wb-timesheet">
      <thead>
        <tr>
          <th>Time</th>
          <th>Period</th>
          <th>Project</th>
          <th>Type</th>
          <th>Note</th>
        </tr>
      </thead>
      <tbody>
        {rows.map((r) => (
          <tr key={r.noteId}>
            <td>{formatClock(r.atMs)}</td>
            <td>{r.periodStartMs === null ? '—' : `${formatClock(r.periodStartMs)} – ${formatClock(r.atMs)} · ${formatSeconds(r.periodSeconds ?? 0)}`}</td>
            <td>{projectName(r.projectId) ?? 'No project'}</td>
            <td>{r.source === 'check_in' ? 'Check-in' : 'Note'}</td>
            <td>{r.body}</td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}
