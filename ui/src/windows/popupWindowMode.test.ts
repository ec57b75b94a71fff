import { beforeEach, describe, expect, it, vi } from 'vitest';

const calls: string[] = [];
let onCall: (op: string) => void = () => {};
vi.mock('../shell', () => ({
  isInsideShell: () => true,
  invoke: vi.fn(async (cmd: string) => {
    const op = cmd.replace('plugin:window|', '');
    calls.push(op);
    onCall(op);
    return null;
  }),
}));

const { applyWindowMode } = await import('./popupWindowMode');
const { notePutAway } = await import('../tracker/popup/putAway');

beforeEach(() => {
  calls.length = 0;
  onCall = () => {};
});

const shown = () => calls.filter((op) => op === 'show' || op === 'hide');

describe('applyWindowMode and a put-away of the window', () => {
  it('a close before the first set-up after launch keeps the window hidden', async () => {
    notePutAway();
    await applyWindowMode({ platform: 'linux', fullWindow: false, preset: 'm' });
    expect(shown()).toEqual([]);
  });

  it.each([
    { when: 'no put-away', at: null, fullWindow: false, after: ['show'] },
    { when: 'no put-away, full window', at: null, fullWindow: true, after: ['show'] },
    { when: 'a close while the popup is sized', at: 'set_size', fullWindow: false, after: [] },
    { when: 'a close just before the reveal', at: 'center', fullWindow: false, after: [] },
    { when: 'a close while the full window is set up', at: 'set_max_size', fullWindow: true, after: [] },
    { when: 'a close crossing the show', at: 'show', fullWindow: false, after: ['show', 'hide'] },
  ])('$when: $after', async ({ at, fullWindow, after }) => {
    let once = false;
    onCall = (op) => {
      if (op === at && !once) {
        once = true;
        notePutAway();
      }
    };
    await applyWindowMode({ platform: 'linux', fullWindow, preset: 'm' });
    expect(shown()).toEqual(after);
  });

  it('a put-away before a later set-up began does not keep it from showing', async () => {
    notePutAway();
    await applyWindowMode({ platform: 'linux', fullWindow: true, preset: 'm' });
    expect(shown()).toEqual(['show']);
  });
});
