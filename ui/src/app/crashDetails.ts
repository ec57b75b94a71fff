// What the crash card's copy button puts on the clipboard.

declare const __APP_VERSION__: string;
export const APP_VERSION: string = typeof __APP_VERSION__ === 'string' ? __APP_VERSION__ : '0.0.0';

/** A thrown value as an error: its text when it is not one, "Unknown error" for none. */
export function toError(value: unknown): Error {
  if (value instanceof Error) return value;
  if (value === undefined || value === null) return new Error('Unknown error');
  return new Error(String(value));
}

export function crashDetails(scope: string, error: Error | null | undefined, version = APP_VERSION): string {
  const head = `Vantory ${version} · ${scope} window`;
  if (!error) return `${head}\nNo error message.`;
  return `${head}\n${error.name || 'Error'}: ${error.message || '(no message)'}`;
}
