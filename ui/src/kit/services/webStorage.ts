// This window's web storage, read and written without throwing: a web view
// whose storage is unavailable or full reads nothing and forgets the write,
// and the caller keeps what it holds for this document.

export function readStored(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

/** Stores `value` under `key`; null removes the key. */
export function writeStored(key: string, value: string | null): void {
  try {
    if (value === null) window.localStorage.removeItem(key);
    else window.localStorage.setItem(key, value);
  } catch {
    // Unwritable storage: the value lasts for this document only.
  }
}
