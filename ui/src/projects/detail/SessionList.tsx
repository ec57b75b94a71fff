// The sessions of a project or client over the range, newest first: date, time and active share.
import { formatDateShort } from '../../dashboard/data/dashboardFormat';
import { formatMinutesShort } from '../../dashboard/data/ranges';
import type { SessionRecord } from '../../dashboard/data/sessionRecord';

export function SessionList({ records }: { records: readonly SessionRecord[] }) {
  if (records.length === 0) return <p className="pr-quiet">No time entries in this range.</p>;
  const sorted = [...records].sort((a, b) => (a.date < b.date ? 1 : a.date > b.date ? -1 : 0));
  return (
    <table className="pr-sessions">
      <thead>
        <tr>
          <th scope="col">Date</th>
          <th scope="col">Tracked</th>
          <th scope="col">Active</th>
        </tr>
      </thead>
      <tbody>
        {sorted.map((r) => (
          <tr key={r.id}>
            <td>{formatDateShort(r.date)}</td>
            <td>{formatMinutesShort(r.duration)}</td>
            <td>{formatMinutesShort(r.active)}</td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}
