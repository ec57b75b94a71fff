// Row mappers from backend rows to the interface's records.
import type { AppFoldsReply, AppVisitsReply, DayHoursReply, UsageRowsReply } from '../shell';
import type { AppEntry, AppEntrySummaryRow, AppRule, AppVisits, Client, Project, ProjectEntry, Row, SessionAppFold, TimeEntry, UsageRow } from './records';
import type { SegmentType, SessionSegment } from './sessionRecord';

/**
 * A copy without the keys whose value is undefined, so "absent" really is
 * absent. A copy, not deletes: a deleted key turns an object into a slow
 * dictionary, and a month's application rows are tens of thousands of them.
 */
export function compact<T extends object>(record: T): T {
  const out = {} as T;
  for (const key in record) {
    if (record[key] !== undefined) out[key] = record[key];
  }
  return out;
}

const text = (v: unknown): string => (v == null ? '' : String(v));
/** Empty or null made absent. */
const optText = (v: unknown): string | undefined => (v == null || v === '' ? undefined : String(v));
/** Null made absent. */
const optNumber = (v: unknown): number | undefined => (typeof v === 'number' ? v : undefined);
/** Null taken as 0. */
const num = (v: unknown): number => {
  const n = typeof v === 'number' ? v : Number(v ?? 0);
  return Number.isFinite(n) ? n : 0;
};
const clamped = (v: unknown): number => Math.max(0, num(v));

export function toTimeEntry(row: Row): TimeEntry {
  const productive = clamped(row.productive_time);
  const idle = clamped(row.idle_time);
  const brk = clamped(row.break_time);
  const sum = productive + idle + brk;
  let duration: number | undefined;
  if (sum > 0) duration = sum;
  else if (typeof row.duration === 'number') duration = Math.max(0, row.duration);
  const tagsText = typeof row.tags === 'string' ? row.tags : '';
  return compact({
    id: text(row.id),
    user_id: text(row.user_id),
    project_id: optText(row.project_id),
    entry_type: optText(row.entry_type) ?? 'work',
    date_local: row.date_local as string | undefined,
    start_time: text(row.start_time),
    end_time: optText(row.end_time),
    last_activity_at: optText(row.last_activity_at),
    template_id: optText(row.template_id),
    note: optText(row.note),
    productive_time: productive,
    idle_time: idle,
    break_time: brk,
    duration,
    is_active: Boolean(row.is_active),
    context_switches_count: num(row.context_switches_count),
    tags: tagsText ? (JSON.parse(tagsText) as unknown) : undefined,
    created_at: text(row.created_at),
    updated_at: text(row.updated_at),
    synced: 0,
    sync_version: 1,
  });
}

export function toProject(row: Row): Project {
  return compact({
    id: text(row.id),
    user_id: text(row.user_id),
    name: text(row.name),
    color: text(row.color),
    description: optText(row.description),
    icon: optText(row.icon),
    archived_at: optText(row.archived_at),
    client_id: optText(row.client_id),
    billing_method: optText(row.billing_method) ?? 'none',
    rate: optNumber(row.rate),
    status: optText(row.status) ?? 'active',
    created_at: text(row.created_at),
    updated_at: text(row.updated_at),
    synced: row.synced == null ? 0 : num(row.synced),
    sync_version: row.sync_version == null ? 1 : num(row.sync_version),
  });
}

export function toClient(row: Row): Client {
  const rate = row.default_rate;
  return compact({
    id: text(row.id),
    user_id: text(row.user_id),
    name: text(row.name),
    contact_name: optText(row.contact_name),
    email: optText(row.email),
    notes: optText(row.notes),
    archived_at: optText(row.archived_at),
    default_rate: typeof rate === 'number' && rate > 0 ? rate : undefined,
    status: row.status === 'archived' ? 'archived' : 'active',
    created_at: text(row.created_at),
    updated_at: text(row.updated_at),
    synced: row.synced == null ? 0 : num(row.synced),
    sync_version: row.sync_version == null ? 1 : num(row.sync_version),
  });
}

export function toProjectEntry(row: Row): ProjectEntry {
  return compact({
    id: text(row.id),
    project_id: text(row.project_id),
    duration: num(row.duration),
    productive_time: num(row.productive_time),
    idle_time: num(row.idle_time),
    break_time: num(row.break_time),
    revenue: row.revenue,
    effective_hourly: optNumber(row.effective_hourly),
    created_at: text(row.created_at),
    updated_at: text(row.updated_at),
  });
}

export function toAppEntrySummary(row: Row): AppEntrySummaryRow {
  return compact({
    project_id: row.project_id == null ? undefined : String(row.project_id),
    app_name: text(row.app_name),
    window_title: optText(row.window_title),
    icon_key: optText(row.icon_key),
    duration: num(row.duration),
    productive_time: num(row.productive_time),
    idle_time: num(row.idle_time),
    break_time: num(row.break_time),
    open_count: num(row.open_count),
    category: row.category == null ? 'Uncategorized' : String(row.category),
    avg_intensity: optNumber(row.avg_intensity),
    peak_intensity: optNumber(row.peak_intensity),
  });
}

export function toAppEntry(row: Row): AppEntry {
  const opt = (v: unknown) => (v == null ? undefined : String(v));
  return compact({
    id: text(row.id),
    user_id: text(row.user_id),
    project_id: opt(row.project_id),
    time_entry_id: text(row.time_entry_id),
    app_name: text(row.app_name),
    window_title: opt(row.window_title),
    icon_key: opt(row.icon_key),
    start_time: text(row.start_time),
    end_time: opt(row.end_time),
    duration: num(row.duration),
    productive_time: num(row.productive_time),
    idle_time: num(row.idle_time),
    break_time: num(row.break_time),
    avg_intensity: optNumber(row.avg_intensity),
    peak_intensity: optNumber(row.peak_intensity),
  });
}

/**
 * The store's compact answer of usage rows (get_usage_rows_local) as the rows
 * `toAppEntry` makes of the same segments, cut down to those columns.
 */
export function toUsageRows(reply: UsageRowsReply): UsageRow[] {
  const { texts } = reply;
  return reply.rows.map(([entry, app, icon, start, end, duration, productive, idle, brk]) => {
    const row: UsageRow = { time_entry_id: texts[entry], app_name: texts[app], start_time: start, duration, productive_time: productive, idle_time: idle, break_time: brk };
    if (icon >= 0) row.icon_key = texts[icon];
    if (end != null) row.end_time = end;
    return row;
  });
}

/** A range summary's applications of each session (get_range_summary_local), by session id, each session's in the order they first started. */
export function toSessionAppFolds(reply: AppFoldsReply): Map<string, SessionAppFold[]> {
  const { texts } = reply;
  const out = new Map<string, SessionAppFold[]>();
  for (const [entry, app, icon, minutes, tracked] of reply.rows) {
    const fold: SessionAppFold = { app_name: texts[app], minutes, tracked };
    if (icon >= 0) fold.icon_key = texts[icon];
    const folds = out.get(texts[entry]);
    if (folds) folds.push(fold);
    else out.set(texts[entry], [fold]);
  }
  return out;
}

const STRIP_KINDS: readonly SegmentType[] = ['active', 'idle', 'break'];

/** A range summary's strip of each session (get_range_summary_local), by session id. */
export function toSessionStrips(reply: AppFoldsReply): Map<string, SessionSegment[]> {
  const out = new Map<string, SessionSegment[]>();
  for (const [entry, start, minutes, kind] of reply.strips) {
    const piece: SessionSegment = { start, minutes, type: STRIP_KINDS[kind] };
    const strip = out.get(reply.texts[entry]);
    if (strip) strip.push(piece);
    else out.set(reply.texts[entry], [piece]);
  }
  return out;
}

/** The reply of get_app_visits_local, its texts put in place of their indexes (see `AppVisits`). */
export function toAppVisits(reply: AppVisitsReply): AppVisits {
  const { texts } = reply;
  const icon = (i: number) => (i >= 0 ? texts[i] : undefined);
  const handoffs = reply.handoffs.map(([from, to, count, fromIcon, toIcon]) => ({ from: texts[from], to: texts[to], count, fromIcon: icon(fromIcon), toIcon: icon(toIcon) }));
  const visits = reply.latest.visits.map(([app, iconAt, context, minute]) => ({ app: texts[app], iconKey: icon(iconAt), context: texts[context], minute }));
  return { contextChanges: reply.contextChanges, handoffs, latest: { date: reply.latest.date, visits } };
}

/** Days of active hours as the store answers them (24 minutes a day), by local day. */
export function hoursOfDays(days: readonly DayHoursReply[]): Record<string, number[]> {
  const out: Record<string, number[]> = {};
  for (const day of days) out[day.date] = day.hours;
  return out;
}

export function toAppRule(row: Row): AppRule {
  return compact({
    id: text(row.id),
    user_id: text(row.user_id),
    app_name: text(row.app_name),
    exe_path: row.exe_path == null ? undefined : String(row.exe_path),
    trigger_enabled: row.trigger_enabled === undefined ? true : Boolean(row.trigger_enabled),
    created_at: text(row.created_at),
    updated_at: text(row.updated_at),
    project_id: row.project_id == null ? null : String(row.project_id),
  });
}
