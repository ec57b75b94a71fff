// What an editor dialog says when its save fails: the backend's own text when it gave one,
// else the dialog's fallback.

export function saveErrorText(error: unknown, fallback: string): string {
  return (error instanceof Error ? error.message : typeof error === 'string' ? error : '') || fallback;
}
