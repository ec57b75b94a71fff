import { beforeEach, describe, expect, it, vi } from 'vitest';

const calls: string[] = [];
let onCall: (op: string) => void = () => {};
vi.mock('../kit/shell', () => ({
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

describe('the first placement of the tracker window', () => {
  // A module of its own for each case: the first set-up happens once per launch.
  const fresh = async () => {
    vi.resetModules();
    return { mode: await import('./popupWindowMode'), putAway: await import('../tracker/popup/putAway') };
  };
  const settledFlag = (p: Promise<void>) => {
    const flag = { settled: false };
    void p.then(() => {
      flag.settled = true;
    });
    return flag;
  };

  it.each([
    { frame: 'the popup', fullWindow: false, steps: ['set_decorations', 'set_size', 'show'] },
    { frame: 'the full window', fullWindow: true, steps: ['set_title', 'set_resizable', 'show'] },
  ])('settles only once the set-up of $frame has shown the window', async ({ fullWindow, steps }) => {
    const { mode } = await fresh();
    const placed = settledFlag(mode.windowFirstPlaced());
    const during: Record<string, boolean> = {};
    onCall = (op) => {
      if (steps.includes(op)) during[op] = placed.settled;
    };
    await mode.applyWindowMode({ platform: 'linux', fullWindow, preset: 'm' });
    await Promise.resolve();
    expect(during).toEqual(Object.fromEntries(steps.map((op) => [op, false])));
    expect(placed.settled).toBe(true);
  });

  it('settles for a window put away during its set-up, which stays hidden', async () => {
    const { mode, putAway } = await fresh();
    const placed = settledFlag(mode.windowFirstPlaced());
    onCall = (op) => {
      if (op === 'set_size') putAway.notePutAway();
    };
    await mode.applyWindowMode({ platform: 'linux', fullWindow: false, preset: 'm' });
    await Promise.resolve();
    expect(shown()).toEqual([]);
    expect(placed.settled).toBe(true);
  });

  it('is the same promise for every caller and stays settled through later set-ups', async () => {
    const { mode } = await fresh();
    const first = mode.windowFirstPlaced();
    expect(mode.windowFirstPlaced()).toBe(first);
    await mode.applyWindowMode({ platform: 'linux', fullWindow: false, preset: 'm' });
    await mode.applyWindowMode({ platform: 'linux', fullWindow: true, preset: 'm' });
    await expect(mode.windowFirstPlaced()).resolves.toBeUndefined();
    expect(mode.windowFirstPlaced()).toBe(first);
  });
});

describe('the popup set-up sent in batches', () => {
  it('reaches the shell in its order: the frame, the size, the rest, the place, the reveal', async () => {
    vi.resetModules();
    const mode = await import('./popupWindowMode');
    await mode.applyWindowMode({ platform: 'linux', fullWindow: false, preset: 'm' });
    const windowSteps = calls.filter((op) => !op.includes('repair_window_transparency') && !op.includes('get_text_scale_factor'));
    expect(windowSteps).toEqual([
      'set_fullscreen', 'unmaximize', 'set_title', 'set_decorations',
      'set_resizable', 'set_min_size', 'set_max_size', 'set_size', 'set_min_size', 'set_max_size', 'set_maximizable', 'set_resizable',
      'set_minimizable', 'set_closable', 'set_shadow', 'set_background_color', 'current_monitor', 'center', 'show',
    ]);
  });
});
