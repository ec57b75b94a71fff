// The diagnostics page's table browser: which table comes first, how the rows
// of `get_table_rows` become objects, and which columns are shown.

export interface TableRows {
  columns: string[];
  values: string[];
}

export const TABLE_ROW_LIMIT = 100;
export const TABLE_ROWS_SHOWN = 15;

const PREFERRED = ['time_entries', 'activity_entries'];

export const TABLE_COLUMNS: Record<string, readonly string[]> = {
  time_entries: ['id', 'user_id', 'project_id', 'entry_type', 'date_local', 'start_time', 'end_time', 'duration', 'productive_time', 'idle_time', 'break_time', 'context_switches_count', 'template_id', 'is_active', 'status', 'updated_at'],
  focus_templates: ['id', 'user_id', 'name', 'template_type', 'work_minutes', 'break_minutes', 'short_label', 'color', 'is_default', 'updated_at'],
  activity_entries: ['id', 'time_entry_id', 'total_clicks', 'left_clicks', 'right_clicks', 'middle_clicks', 'keystrokes', 'scroll_count', 'mouse_distance', 'avg_intensity', 'peak_intensity', 'created_at'],
};

/** "time_entries" first, "activity_entries" second, the rest by name. */
export function orderTables(names: readonly string[]): string[] {
  const rank = (n: string) => (PREFERRED.includes(n) ? PREFERRED.indexOf(n) : PREFERRED.length);
  return [...names].sort((a, b) => rank(a) - rank(b) || a.localeCompare(b));
}

export function defaultTable(ordered: readonly string[]): string {
  return ordered.includes('time_entries') ? 'time_entries' : (ordered[0] ?? 'time_entries');
}

export function rowObject(row: TableRows): Record<string, string> {
  const out: Record<string, string> = {};
  row.columns.forEach((c, i) => (out[c] = row.values[i] ?? ''));
  return out;
}

export function shownColumns(table: string, first: Record<string, unknown> | undefined): string[] {
  if (!first) return [];
  const known = TABLE_COLUMNS[table];
  return known ? known.filter((c) => c in first) : Object.keys(first).slice(0, 8);
}

export function cellText(value: unknown): string {
  if (value !== null && typeof value === 'object') return JSON.stringify(value);
  return value == null ? '' : String(value);
}
