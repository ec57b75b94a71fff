// Reads of a range of local days that several of the window's queries make
// alike, made once while one is running: a query that asks for the same
// days, or for days within those of a read running, while it runs takes its
// answer (cut down to its own days) instead of starting a read of its own.
// A change announcement or an asked refresh ends the sharing: a read asked
// after one starts afresh, so that it sees the change (the read already
// running may have started before it).
interface Running {
  start: string;
  end: string;
  answer: Promise<unknown>;
}

const running = new Map<string, Running[]>();

/**
 * `read()` of the days `start`..`end` (day keys), or the answer of a read of
 * `kind` running since the last change whose days hold these: the same, or
 * `narrow(answer)` when its days are more; `narrow` answers null when it
 * cannot tell, and the read is made then.
 */
export function sharedRangeRead<T>(kind: string, start: string, end: string, read: () => Promise<T>, narrow: (wider: T) => T | null): Promise<T> {
  const list = running.get(kind) ?? [];
  const same = list.find((r) => r.start === start && r.end === end);
  if (same) return same.answer as Promise<T>;
  const wider = list.find((r) => r.start <= start && end <= r.end);
  if (wider) return (wider.answer as Promise<T>).then((answer) => narrow(answer) ?? read(), read);
  const answer = read();
  const entry: Running = { start, end, answer };
  running.set(kind, [...list, entry]);
  const done = () => {
    const now = running.get(kind);
    if (!now) return;
    const left = now.filter((r) => r !== entry);
    if (left.length) running.set(kind, left);
    else running.delete(kind);
  };
  answer.then(done, done);
  return answer;
}

/** Reads asked from now on start afresh. */
export function endSharedReads(): void {
  running.clear();
}
