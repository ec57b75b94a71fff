// Web storage that never throws: a failed read is absent, a failed write is
// ignored (the nudge it guards may repeat after a restart).
type Readable = Pick<Storage, 'getItem'> | undefined;
type Writable = Pick<Storage, 'setItem'> | undefined;

export function readStored(storage: Readable, key: string): string | null {
  try {
    return storage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export function writeStored(storage: Writable, key: string, value: string): void {
  try {
    storage?.setItem(key, value);
  } catch {
    // Ignored: see above.
  }
}
