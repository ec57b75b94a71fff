import { describe, expect, it } from 'vitest';
import { createWindowPresence, WINDOW_LIST_TRUST_MS } from './windowPresence';

function setup(lists: (string[] | Error)[], hidden: string[] = []) {
  let t = 0;
  let reads = 0;
  const presence = createWindowPresence({
    now: () => t,
    read: async () => {
      const next = lists[Math.min(reads++, lists.length - 1)];
      if (next instanceof Error) throw next;
      return next;
    },
    visible: async (label) => !hidden.includes(label),
  });
  return { presence, advance: (ms: number) => (t += ms), reads: () => reads, hidden };
}

describe('window presence for the live snapshot', () => {
  it.each([
    [['main'], [], []],
    [['main', 'mini'], [], ['mini']],
    [['main', 'dashboard'], [], ['dashboard']],
    [['main', 'dashboard', 'mini'], ['mini'], ['dashboard']],
    [['main', 'mini'], ['mini'], []],
    [new Error('no shell'), [], []],
  ] as [string[] | Error, string[], string[]][])('windows %o, hidden %o: followers %o', async (list, hidden, expected) => {
    const { presence } = setup([list], hidden);
    expect(await presence.listeners()).toEqual(expected);
  });

  it('reads the window list once for every few seconds of snapshots', async () => {
    const { presence, advance, reads } = setup([['main'], ['main', 'dashboard']]);
    for (let s = 0; s < 5; s++) {
      expect(await presence.listeners()).toEqual([]);
      advance(1_000);
    }
    expect(reads()).toBe(1);
    advance(WINDOW_LIST_TRUST_MS - 5_000);
    expect(await presence.listeners()).toEqual(['dashboard']);
    expect(reads()).toBe(2);
  });

  it('counts a window that reports in at once, until the next read says otherwise', async () => {
    const { presence, advance } = setup([['main'], ['main']]);
    expect(await presence.listeners()).toEqual([]);
    presence.noteListener('dashboard');
    presence.noteListener('main');
    expect(await presence.listeners()).toEqual(['dashboard']);
    advance(WINDOW_LIST_TRUST_MS);
    expect(await presence.listeners()).toEqual([]);
  });

  it('a hidden widget that is shown again counts from its report, and the next read agrees', async () => {
    const { presence, advance, hidden } = setup([['main', 'mini']], ['mini']);
    expect(await presence.listeners()).toEqual([]);
    hidden.length = 0;
    presence.noteListener('mini');
    expect(await presence.listeners()).toEqual(['mini']);
    advance(WINDOW_LIST_TRUST_MS);
    expect(await presence.listeners()).toEqual(['mini']);
  });

  it('shares one read between calls that overlap', async () => {
    const { presence, reads } = setup([['main', 'mini']]);
    const answers = await Promise.all([presence.listeners(), presence.listeners(), presence.listeners()]);
    expect(answers).toEqual([['mini'], ['mini'], ['mini']]);
    expect(reads()).toBe(1);
  });
});
