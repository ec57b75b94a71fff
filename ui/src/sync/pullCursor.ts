// Keyset paging of the pull: the cursor time and id a cloud row gives, the
// running cursor after a page, and the filter that reads strictly after it.
// Rows are ordered by (updated_at, id), so every row is read once even when
// many share one `updated_at`.
//
//   cursor (T, I)  →  updated_at.gt.T,and(updated_at.eq.T,id.gt.I)
//   cursor (T, -)  →  updated_at.gt.T
//   no cursor      →  no filter
import type { CloudPullCursor, Row } from './syncTypes';

export const PAGE_SIZE = 200;

const SAFE_VALUE = /^[A-Za-z0-9_.:@+-]+$/;
const PLAIN_IDENTIFIER = /^[A-Za-z_][A-Za-z0-9_]*$/;

const textValue = (value: unknown): string | null => (typeof value === 'string' && value.trim() !== '' ? value : null);

/** The first text among `updated_at`, `answered_at`, `accepted_at`. */
export function rowCursorTime(row: Row): string | null {
  return textValue(row.updated_at) ?? textValue(row.answered_at) ?? textValue(row.accepted_at);
}

/** The first text among the table's id column, `id`, `auth_user_id`, `user_id`. */
export function rowCursorId(row: Row, idColumn: string): string | null {
  return textValue(row[idColumn]) ?? textValue(row.id) ?? textValue(row.auth_user_id) ?? textValue(row.user_id);
}

function safeValue(value: string, name: string): string {
  const trimmed = value.trim();
  if (!SAFE_VALUE.test(trimmed)) throw new Error(`Unsafe ${name} value for cloud cursor filter.`);
  return trimmed;
}

/** The filter that reads after the cursor; throws on a value or column outside the allowed characters. */
export function cursorFilter(cursor: CloudPullCursor | null, idColumn: string): string | null {
  if (!cursor || !cursor.last_pulled_at) return null;
  const time = safeValue(cursor.last_pulled_at, 'updated_at cursor');
  if (!PLAIN_IDENTIFIER.test(idColumn)) throw new Error('Unsafe id column identifier for cloud cursor filter.');
  if (!cursor.last_pulled_id) return `updated_at.gt.${time}`;
  const id = safeValue(cursor.last_pulled_id, 'id cursor');
  return `updated_at.gt.${time},and(updated_at.eq.${time},${idColumn}.gt.${id})`;
}

/** The running cursor after a page whose last row is `last`; a row without a time leaves it as it was. */
export function advanceCursor(cursor: CloudPullCursor | null, last: Row, idColumn: string): CloudPullCursor | null {
  const time = rowCursorTime(last);
  if (time === null) return cursor;
  return { entity_type: cursor?.entity_type ?? '', last_pulled_at: time, last_pulled_id: rowCursorId(last, idColumn) };
}

/** Whether the time or the id differs (none counts as a null time and a null id). */
export function cursorMoved(before: CloudPullCursor | null, after: CloudPullCursor | null): boolean {
  return (before?.last_pulled_at ?? null) !== (after?.last_pulled_at ?? null) || (before?.last_pulled_id ?? null) !== (after?.last_pulled_id ?? null);
}
