// The text a caught failure gives: an Error's message, anything else in its text form.

export function errorMessage(err: unknown): string {
  return err instanceof Error ? err.message : String(err);
}
