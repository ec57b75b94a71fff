// One table's upload that isolates bad rows: the whole batch first; when the
// hosted backend refuses a row's data, each half again (the first half
// completely before the second), down to the single row, which is parked.
//
//   120 rows, the first bad:  120 ✗ → 60 ✗ → 30 ✗ → 15 ✗ → 8 ✗ → 4 ✗ → 2 ✗ → 1 ✗ parked
//                                                                          → 1 ✓ → 2 ✓ → 4 ✓ → 7 ✓ → 15 ✓ → 30 ✓ → 60 ✓
import { isRowDataError, redactCloudError, type CloudError } from './cloudErrors';
import type { Row } from './syncTypes';

export interface UpsertItem {
  eventId: string;
  payload: Row;
}

export type UpsertRows = (rows: Row[]) => Promise<CloudError | null>;

/** Throws "{table} upsert failed: {message}" on any error that is not one row's data. */
export async function upsertWithSplit(
  table: string,
  items: readonly UpsertItem[],
  upsert: UpsertRows,
  park: (eventId: string, text: string) => void,
): Promise<void> {
  if (items.length === 0) return;
  const error = await upsert(items.map((item) => item.payload));
  if (!error) return;
  const text = `${table} upsert failed: ${error.message}`;
  if (!isRowDataError(error)) throw new Error(text);
  if (items.length === 1) {
    park(items[0].eventId, redactCloudError(text));
    return;
  }
  const half = Math.ceil(items.length / 2);
  await upsertWithSplit(table, items.slice(0, half), upsert, park);
  await upsertWithSplit(table, items.slice(half), upsert, park);
}
