// A stored value that may still be the JSON text it was saved as (a TEXT column, a response
// value, a local-storage entry) or may already be read: the text is parsed, anything else is
// taken as it is. Text that is not JSON reads as null, which every reader refuses.

export function parseStoredJson(value: unknown): unknown {
  if (typeof value !== 'string') return value;
  try {
    return JSON.parse(value) as unknown;
  } catch {
    return null;
  }
}
