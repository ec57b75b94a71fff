import { afterEach, describe, expect, it } from 'vitest';
import { endSharedReads, sharedRangeRead } from './sharedReads';

interface Deferred<T> {
  promise: Promise<T>;
  resolve: (v: T) => void;
  reject: (e: unknown) => void;
}
function deferred<T>(): Deferred<T> {
  let resolve!: (v: T) => void;
  let reject!: (e: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

/** Reads of day lists, each held until the test answers it. */
function reads() {
  const made: { start: string; end: string; answer: Deferred<string[]> }[] = [];
  const read = (start: string, end: string) =>
    sharedRangeRead(
      'days',
      start,
      end,
      () => {
        const answer = deferred<string[]>();
        made.push({ start, end, answer });
        return answer.promise;
      },
      (wider) => (wider.includes('unknown') ? null : wider.filter((d) => d >= start && d <= end)),
    );
  return { made, read };
}

const flush = () => new Promise((r) => setTimeout(r, 0));

describe('shared reads of days', () => {
  afterEach(() => endSharedReads());

  it('a read of the same days or of days within a running one takes its answer; other days read for themselves', async () => {
    const { made, read } = reads();
    const week = read('2026-03-10', '2026-03-13');
    const same = read('2026-03-10', '2026-03-13');
    const within = read('2026-03-11', '2026-03-12');
    const beyond = read('2026-03-12', '2026-03-14');
    expect(made.map((m) => `${m.start}..${m.end}`)).toEqual(['2026-03-10..2026-03-13', '2026-03-12..2026-03-14']);
    made[0].answer.resolve(['2026-03-10', '2026-03-11', '2026-03-12', '2026-03-13']);
    made[1].answer.resolve(['2026-03-12', '2026-03-14']);
    expect(await week).toEqual(['2026-03-10', '2026-03-11', '2026-03-12', '2026-03-13']);
    expect(await same).toBe(await week);
    expect(await within).toEqual(['2026-03-11', '2026-03-12']);
    expect(await beyond).toEqual(['2026-03-12', '2026-03-14']);
  });

  it('once the read has answered, after a change, when the answer cannot be cut down or when the wider read fails, the days are read again', async () => {
    const { made, read } = reads();
    // Answered: a later read is its own.
    const first = read('2026-03-10', '2026-03-13');
    made[0].answer.resolve(['2026-03-10']);
    await first;
    await flush();
    void read('2026-03-10', '2026-03-13');
    expect(made).toHaveLength(2);
    // A change while it runs: reads asked after it start afresh.
    endSharedReads();
    void read('2026-03-11', '2026-03-11');
    expect(made).toHaveLength(3);
    // The wider answer cannot be cut down: the narrower read is made when it comes.
    endSharedReads();
    const wide = read('2026-03-01', '2026-03-31');
    const cut = read('2026-03-05', '2026-03-05');
    expect(made).toHaveLength(4);
    made[3].answer.resolve(['2026-03-05', 'unknown']);
    await wide;
    await flush();
    expect(made).toHaveLength(5);
    expect(made[4].start).toBe('2026-03-05');
    made[4].answer.resolve(['2026-03-05']);
    expect(await cut).toEqual(['2026-03-05']);
    // The wider read fails: the narrower one reads for itself.
    endSharedReads();
    const failing = read('2026-04-01', '2026-04-30');
    const inside = read('2026-04-02', '2026-04-02');
    made[5].answer.reject(new Error('store busy'));
    await expect(failing).rejects.toThrow('store busy');
    await flush();
    expect(made).toHaveLength(7);
    made[6].answer.resolve(['2026-04-02']);
    expect(await inside).toEqual(['2026-04-02']);
  });
});
