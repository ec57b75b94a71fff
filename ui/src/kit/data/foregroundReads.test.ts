import { describe, expect, it } from 'vitest';
import { createForegroundReads, FOREGROUND_TRUST_MS } from './foregroundReads';

// A shell whose answers and words the test gives: `answer` is what the next read finds.
function shell({ listens = true }: { listens?: boolean } = {}) {
  let t = 0;
  let changed: (() => void) | null = null;
  let release: (() => void) | null = null;
  const s = {
    reads: 0,
    answer: 'code' as string | null,
    pending: null as null | (() => void),
    holdReads: false,
    advance: (ms: number) => (t += ms),
    word: () => changed?.(),
    listen: () => release?.(),
  };
  const foreground = createForegroundReads<{ app_name: string; window_title: string; exe_path: null }>({
    now: () => t,
    read: () => {
      s.reads += 1;
      const answer = s.answer;
      const value = answer === null ? null : { app_name: answer, window_title: `${answer} window`, exe_path: null };
      if (!s.holdReads) return Promise.resolve(value);
      return new Promise((resolve) => (s.pending = () => resolve(value)));
    },
    watch: (fn) => {
      if (!listens) return null;
      changed = fn;
      return new Promise<void>((resolve) => (release = resolve));
    },
  });
  const name = async (fresh = false) => (await foreground(fresh))?.app_name ?? null;
  const watch = foreground.watch;
  /** The first read starts the watch; then the shell listens. */
  const listening = async () => {
    await name();
    s.listen();
    await new Promise((r) => setTimeout(r, 0));
    s.reads = 0;
  };
  return { s, name, listening, watch };
}

describe('the foreground as the engine reads it', () => {
  it('asks every time until the word is listened for, and always outside the shell', async () => {
    for (const listens of [true, false]) {
      const { s, name } = shell({ listens });
      for (let i = 0; i < 3; i++) {
        s.advance(1_000);
        expect(await name()).toBe('code');
      }
      expect(s.reads).toBe(3);
    }
  });

  it('keeps the last answer between words, for the trust period at the most', async () => {
    const { s, name, listening } = shell();
    await listening();
    expect(await name()).toBe('code');
    s.answer = 'chat'; // changed without a word: a change the desktop could not tell
    for (let ms = 1_000; ms < FOREGROUND_TRUST_MS; ms += 1_000) {
      s.advance(1_000);
      expect(await name()).toBe('code');
    }
    expect(s.reads).toBe(0);
    s.advance(1_000);
    expect(await name()).toBe('chat');
    expect(s.reads).toBe(1);
  });

  it('asks again after a word, a fresh read, or a word that came while an answer was on its way', async () => {
    const { s, name, listening } = shell();
    await listening();
    await name();
    s.answer = 'chat';
    s.word();
    s.advance(1_000);
    expect(await name()).toBe('chat');
    s.answer = 'mail';
    expect(await name(true)).toBe('mail');
    // The word comes while a read is answered: that answer may be the old one.
    s.holdReads = true;
    s.word();
    const late = name();
    await Promise.resolve();
    s.word();
    s.pending?.();
    expect(await late).toBe('mail');
    s.holdReads = false;
    s.answer = 'term';
    expect(await name()).toBe('term');
    expect(s.reads).toBe(4);
  });

  it('tells a watcher of each word, and a read it makes then asks the shell', async () => {
    const { s, name, listening, watch } = shell();
    await listening();
    const seen: (string | null)[] = [];
    const release = watch(() => void name().then((n) => seen.push(n)));
    s.answer = 'chat';
    s.word();
    await new Promise((r) => setTimeout(r, 0));
    expect(seen).toEqual(['chat']);
    release();
    s.word();
    await new Promise((r) => setTimeout(r, 0));
    expect(seen).toEqual(['chat']);
    expect(s.reads).toBe(1);
  });

  it('keeps a null answer (nothing in front) like any other', async () => {
    const { s, name, listening } = shell();
    s.answer = null;
    await listening();
    s.answer = 'code';
    s.advance(1_000);
    expect(await name()).toBeNull();
    expect(s.reads).toBe(0);
  });
});
