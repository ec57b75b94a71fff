// The pieces a reply's reader is made of. Each reads one value of a reply and
// answers it as its type, or throws a ShapeError naming where in the reply it
// stands and what was there; `reply` turns that into the failed call's
// message ("get_x answered a record whose outbox.pending_count is a string,
// not a number").
// A record read holds just the declared keys; a record the interface reads by
// its own column names (a table's row) is taken whole by `row`.

export type Read<T> = (value: unknown, path: string) => T;

export class ShapeError extends Error {
  constructor(
    readonly path: string,
    readonly found: unknown,
    readonly wanted: string,
  ) {
    super(`${path || 'the reply'} is ${kindOf(found)}, not ${wanted}`);
  }
}

export function kindOf(value: unknown): string {
  if (value === undefined) return 'missing';
  if (value === null) return 'null';
  if (Array.isArray(value)) return 'a list';
  return typeof value === 'object' ? 'a record' : `a ${typeof value}`;
}

const fail = (path: string, found: unknown, wanted: string): never => {
  throw new ShapeError(path, found, wanted);
};

const isRecord = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

export const boolean: Read<boolean> = (v, p) => (typeof v === 'boolean' ? v : fail(p, v, 'a boolean'));
export const text: Read<string> = (v, p) => (typeof v === 'string' ? v : fail(p, v, 'a string'));
export const number: Read<number> = (v, p) => (typeof v === 'number' && Number.isFinite(v) ? v : fail(p, v, 'a number'));
export const integer: Read<number> = (v, p) => (Number.isInteger(number(v, p)) ? (v as number) : fail(p, v, 'a whole number'));
/** Any JSON value that is there (an answer the person gave, a stored setting). */
export const json: Read<unknown> = (v, p) => (v === undefined ? fail(p, v, 'a value') : v);

export const nullable =
  <T>(read: Read<T>): Read<T | null> =>
  (v, p) =>
    v === null ? null : read(v, p);

export const oneOf =
  <T extends string>(...values: readonly T[]): Read<T> =>
  (v, p) =>
    typeof v === 'string' && (values as readonly string[]).includes(v) ? (v as T) : fail(p, v, values.join(' or '));

export const listOf =
  <T>(read: Read<T>): Read<T[]> =>
  (v, p) =>
    Array.isArray(v) ? v.map((item, i) => read(item, `${p}[${i}]`)) : fail(p, v, 'a list');

/** A list of a fixed length read item by item (a compact row of a folded reply). */
export function tuple<T extends unknown[]>(...reads: { [I in keyof T]: Read<T[I]> }): Read<T> {
  return (v, p) => {
    if (!Array.isArray(v)) return fail(p, v, 'a list');
    if (v.length !== reads.length) return fail(p, v, `a list of ${reads.length}`);
    return reads.map((read, i) => read(v[i], `${p}[${i}]`)) as T;
  };
}

/** A record of these keys, each read by its reader; the record read holds just them. */
export function record<T extends object>(keys: { [P in keyof T]-?: Read<T[P]> }): Read<T> {
  const names = Object.keys(keys) as (keyof T & string)[];
  return (v, p) => {
    if (!isRecord(v)) return fail(p, v, 'a record');
    const out = {} as T;
    for (const key of names) out[key] = keys[key](v[key], p ? `${p}.${key}` : key);
    return out;
  };
}

/** A table's row: any record, taken whole (its readers go by the column names). */
export const row: Read<Record<string, unknown>> = (v, p) => (isRecord(v) ? v : fail(p, v, 'a record'));

/**
 * A table's row whose named columns are checked by their readers, taken whole:
 * the row read is the one that came (a month's segments are tens of thousands
 * of rows, not copied), its other columns read by their names by the mapper.
 */
export function rowWith<T extends object>(columns: { [P in keyof T]-?: Read<T[P]> }): Read<Record<string, unknown> & T> {
  const check = record<T>(columns);
  return (v, p) => {
    check(v, p);
    return v as Record<string, unknown> & T;
  };
}

/** A stored row, known by its id. */
export type KeyedRow = Record<string, unknown> & { id: string };
export const keyedRow: Read<KeyedRow> = rowWith<{ id: string }>({ id: text });

/** The reader of a whole reply to `cmd`: a reply of another shape fails the call naming what differs. */
export function reply<T>(read: Read<T>) {
  return (cmd: string, value: unknown): T => {
    try {
      return read(value, '');
    } catch (err) {
      if (!(err instanceof ShapeError)) throw err;
      if (!err.path) throw new Error(`${cmd} answered ${kindOf(value)}, not ${err.wanted}`);
      throw new Error(`${cmd} answered ${kindOf(value)} whose ${err.path} is ${kindOf(err.found)}, not ${err.wanted}`);
    }
  };
}
