// The store's compact answer of usage rows (get_usage_rows_local) made from
// full application rows, for fake bridges that hold full rows; and a full
// row cut down to the columns that answer carries.
import { toAppEntry } from '../kit/data/mappers';
import type { Row, UsageRow } from '../kit/data/records';

export function usageRowsReply(rows: readonly Row[]): { texts: string[]; rows: unknown[][] } {
  const texts: string[] = [];
  const index = new Map<string, number>();
  const at = (t: unknown) => {
    const key = String(t);
    let i = index.get(key);
    if (i === undefined) {
      i = texts.length;
      texts.push(key);
      index.set(key, i);
    }
    return i;
  };
  return {
    texts,
    rows: rows.map((r) => [at(r.time_entry_id), at(r.app_name), r.icon_key == null ? -1 : at(r.icon_key), r.start_time, r.end_time ?? null, r.duration ?? 0, r.productive_time ?? 0, r.idle_time ?? 0, r.break_time ?? 0]),
  };
}

export function usageColumns(row: Row): UsageRow {
  const { time_entry_id, app_name, icon_key, start_time, end_time, duration, productive_time, idle_time, break_time } = toAppEntry(row);
  const out: UsageRow = { time_entry_id, app_name, start_time, duration, productive_time, idle_time, break_time };
  if (icon_key !== undefined) out.icon_key = icon_key;
  if (end_time !== undefined) out.end_time = end_time;
  return out;
}
