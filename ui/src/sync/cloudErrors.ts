// The hosted backend's failures as the engines sort them: one row's data
// (parks that row), a missing table or column, or anything else (fails the
// run). Stored failure texts are redacted: key values appear in parentheses.

export interface CloudError {
  code: string | null;
  message: string;
}

/** A data exception or an integrity constraint violation (codes 22… and 23…). */
export function isRowDataError(error: CloudError): boolean {
  return typeof error.code === 'string' && (error.code.startsWith('22') || error.code.startsWith('23'));
}

const MISSING_TABLE_CODES = ['42P01', '42703', 'PGRST204', 'PGRST205'];
const MISSING_TABLE_TEXT = /schema cache|relation .* does not exist|column .* does not exist/i;

export function isMissingTableError(error: CloudError): boolean {
  return (error.code !== null && MISSING_TABLE_CODES.includes(error.code)) || MISSING_TABLE_TEXT.test(error.message);
}

export const REDACTED_LIMIT = 300;

/** Every "(…)" part replaced by "(…)", cut to 300 characters (never inside a character). */
export function redactCloudError(text: string): string {
  return Array.from(text.replace(/\([^)]*\)/g, '(…)')).slice(0, REDACTED_LIMIT).join('');
}

/** An error's message, or its text form. */
export function messageOf(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (error && typeof error === 'object' && typeof (error as { message?: unknown }).message === 'string') {
    return (error as { message: string }).message;
  }
  return String(error);
}
