import { describe, expect, it } from 'vitest';
import { createWindowPresence, WINDOW_LIST_TRUST_MS } from './windowPresence';

function setup(lists: (string[] | Error)[]) {
  let t = 0;
  let reads = 0;
  const presence = createWindowPresence({
    now: () => t,
    read: async () => {
      const next = lists[Math.min(reads++, lists.length - 1)];
      if (next instanceof Error) throw next;
      return next;
    },
  });
  return { presence, advance: (ms: number) => (t += ms), reads: () => reads };
}

describe('window presence for the live snapshot', () => {
  it.each([
    [['main'], false],
    [['main', 'mini'], true],
    [['main', 'dashboard'], true],
    [new Error('no shell'), false],
  ] as [string[] | Error, boolean][])('windows %o: a listener %s', async (list, expected) => {
    const { presence } = setup([list]);
    expect(await presence.anyListener()).toBe(expected);
  });

  it('reads the window list once for every few seconds of snapshots', async () => {
    const { presence, advance, reads } = setup([['main'], ['main', 'dashboard']]);
    for (let s = 0; s < 5; s++) {
      expect(await presence.anyListener()).toBe(false);
      advance(1_000);
    }
    expect(reads()).toBe(1);
    advance(WINDOW_LIST_TRUST_MS - 5_000);
    expect(await presence.anyListener()).toBe(true);
    expect(reads()).toBe(2);
  });

  it('counts a window that reports in at once, until the next read says otherwise', async () => {
    const { presence, advance } = setup([['main'], ['main']]);
    expect(await presence.anyListener()).toBe(false);
    presence.noteListener('dashboard');
    expect(await presence.anyListener()).toBe(true);
    advance(WINDOW_LIST_TRUST_MS);
    expect(await presence.anyListener()).toBe(false);
  });

  it('shares one read between calls that overlap', async () => {
    const { presence, reads } = setup([['main', 'mini']]);
    const answers = await Promise.all([presence.anyListener(), presence.anyListener(), presence.anyListener()]);
    expect(answers).toEqual([true, true, true]);
    expect(reads()).toBe(1);
  });
});
