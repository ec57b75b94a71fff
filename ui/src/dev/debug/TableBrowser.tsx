// Rows of any local table, read through the developer commands. In a release
// build both commands are refused: the list holds "time_entries" and the card
// says the table could not be loaded.
import { useEffect, useState } from 'react';
import { invoke } from '../../kit/shell';
import { cellText, defaultTable, orderTables, rowObject, shownColumns, TABLE_ROW_LIMIT, TABLE_ROWS_SHOWN, type TableRows } from './tableBrowser';

type Rows = { kind: 'loading' } | { kind: 'failed'; message: string } | { kind: 'shown'; rows: Record<string, string>[] };

// A refused command answers with a plain text; only an Error's own message is shown.
const failureText = (err: unknown) => (err instanceof Error && err.message && !err.message.includes('Debug commands are disabled') ? err.message : 'Failed to load table');

export function TableBrowser() {
  const [tables, setTables] = useState<string[]>([]);
  const [table, setTable] = useState<string | null>(null);
  const [rows, setRows] = useState<Rows>({ kind: 'loading' });

  useEffect(() => {
    let live = true;
    void invoke('list_tables')
      .then((names) => orderTables(Array.isArray(names) ? names : []))
      .catch((err: unknown) => {
        console.error('[TRACKING_DEBUGGER] list_tables failed:', err);
        return ['time_entries'];
      })
      .then((ordered) => {
        if (!live) return;
        setTables(ordered);
        setTable(defaultTable(ordered));
      });
    return () => {
      live = false;
    };
  }, []);

  useEffect(() => {
    if (!table) return;
    let live = true;
    setRows({ kind: 'loading' });
    (invoke('get_table_rows', { table, limit: TABLE_ROW_LIMIT }) as Promise<TableRows[]>)
      .then((got) => live && setRows({ kind: 'shown', rows: (Array.isArray(got) ? got : []).map(rowObject) }))
      .catch((err: unknown) => {
        console.error('[TRACKING_DEBUGGER] get_table_rows failed:', err);
        if (live) setRows({ kind: 'failed', message: failureText(err) });
      });
    return () => {
      live = false;
    };
  }, [table]);

  const columns = rows.kind === 'shown' ? shownColumns(table ?? '', rows.rows[0]) : [];
  return (
    <section className="dev-card" aria-labelledby="dev-table-browser">
      <h3 id="dev-table-browser">Table browser</h3>
      <select aria-label="Table" value={table ?? ''} onChange={(e) => setTable(e.target.value)}>
        {tables.map((t) => (
          <option key={t} value={t}>
            {t}
          </option>
        ))}
      </select>
      {rows.kind === 'failed' ? (
        <p role="alert" className="dev-table-error">
          {rows.message}
        </p>
      ) : rows.kind === 'shown' && rows.rows.length === 0 ? (
        <p>No data for this table</p>
      ) : rows.kind === 'shown' ? (
        <table className="dev-table">
          <thead>
            <tr>
              {columns.map((c) => (
                <th key={c}>{c}</th>
              ))}
            </tr>
          </thead>
          <tbody>
            {rows.rows.slice(0, TABLE_ROWS_SHOWN).map((r, i) => (
              <tr key={i}>
                {columns.map((c) => (
                  <td key={c}>{cellText(r[c])}</td>
                ))}
              </tr>
            ))}
          </tbody>
        </table>
      ) : null}
    </section>
  );
}
