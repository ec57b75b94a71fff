// Writes of the same columns go out one after another, so a later value is
// never overtaken by an earlier one on the command pool; writes of other
// columns run side by side.

export class ColumnOrder {
  private last = new Map<string, Promise<unknown>>();

  run<T>(columns: readonly string[], write: () => Promise<T>): Promise<T> {
    const before = columns.map((c) => this.last.get(c)).filter((p): p is Promise<unknown> => !!p);
    const done = Promise.allSettled(before).then(write);
    const settled = done.catch(() => undefined);
    for (const c of columns) this.last.set(c, settled);
    void settled.then(() => {
      for (const c of columns) if (this.last.get(c) === settled) this.last.delete(c);
    });
    return done;
  }

  /** Resolves once every write sent so far has answered. */
  idle(): Promise<unknown> {
    return Promise.allSettled([...this.last.values()]);
  }
}
