// The click-through poll with a pointer at rest away from the widget: it stops
// asking for the cursor and waits for the shell's word of the next move; the
// widget's own layout changing reads it once more.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, render } from '@testing-library/react';
import { useRef } from 'react';

const shell = vi.hoisted(() => ({
  cursor: { x: 900, y: 900 },
  canTell: true,
  moveWhileAsked: false,
  calls: [] as { cmd: string; args: unknown }[],
  moved: null as null | (() => void),
}));

vi.mock('../../kit/shell', () => ({
  FROM_BACKEND: { windows: [], backend: true },
  invoke: async (cmd: string, args: unknown) => {
    shell.calls.push({ cmd, args });
    if (cmd === 'plugin:window|cursor_position') return { ...shell.cursor };
    if (cmd === 'plugin:window|outer_position') return { x: 0, y: 0 };
    if (cmd === 'plugin:window|watch_pointer_motion') {
      if (shell.moveWhileAsked) {
        shell.moveWhileAsked = false;
        shell.moved?.();
      }
      return shell.canTell;
    }
    return null;
  },
  listenFrom: async (event: string, _rule: unknown, handler: () => void) => {
    if (event === 'desktop:pointer-moved') shell.moved = handler;
    return () => undefined;
  },
}));
vi.mock('../protocol/transport', () => ({ shellTransport: { emitTo: async () => undefined } }));

import { useClickThrough } from './useClickThrough';

function Probe() {
  const root = useRef<HTMLDivElement>(null);
  useClickThrough({ root, holdRegions: () => false, onInside: () => undefined, onRegions: () => undefined });
  return (
    <div ref={root}>
      <button type="button" data-region="candle">candle</button>
    </div>
  );
}

const count = (cmd: string) => shell.calls.filter((c) => c.cmd === `plugin:window|${cmd}`).length;
const takes = () => shell.calls.filter((c) => c.cmd === 'plugin:window|set_ignore_cursor_events' && (c.args as { value: boolean }).value === false).length;

beforeEach(() => {
  vi.useFakeTimers();
  shell.cursor = { x: 900, y: 900 };
  shell.canTell = true;
  shell.moveWhileAsked = false;
  shell.calls = [];
  shell.moved = null;
  vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
    if (this.dataset.region === 'note') return { left: 20, top: 10, width: 200, height: 60 } as DOMRect;
    const candle = this.dataset.region === 'candle';
    return { left: candle ? 100 : 0, top: candle ? 100 : 0, width: candle ? 50 : 0, height: candle ? 50 : 0 } as DOMRect;
  });
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe('the click-through poll with the pointer at rest', () => {
  it('stops reading the cursor, and a move the shell tells of that ends on the candle takes the pointer', async () => {
    render(<Probe />);
    await act(() => vi.advanceTimersByTimeAsync(40_000));
    expect(count('watch_pointer_motion')).toBe(1);
    const reads = count('cursor_position');
    await act(() => vi.advanceTimersByTimeAsync(60_000));
    expect(count('cursor_position')).toBe(reads);

    shell.cursor = { x: 120, y: 120 };
    await act(async () => {
      shell.moved?.();
      await vi.advanceTimersByTimeAsync(10);
    });
    expect(count('cursor_position')).toBe(reads + 1);
    expect(takes()).toBe(1);
  });

  it('reads once more when the widget draws something new under a still pointer, then rests again', async () => {
    const { container } = render(<Probe />);
    await act(() => vi.advanceTimersByTimeAsync(40_000));
    const reads = count('cursor_position');
    await act(async () => {
      container.firstElementChild!.appendChild(document.createElement('div'));
      await vi.advanceTimersByTimeAsync(10);
    });
    expect(count('cursor_position')).toBe(reads + 1);
    expect(count('watch_pointer_motion')).toBe(2);
    await act(() => vi.advanceTimersByTimeAsync(30_000));
    expect(count('cursor_position')).toBe(reads + 1);
  });

  it('hands a card that came up to the shell at once as a shape that takes the pointer, resting or not', async () => {
    const shapesSent = () =>
      shell.calls
        .filter((c) => c.cmd === 'plugin:window|set_ignore_cursor_events')
        .map((c) => c.args as { value: boolean; regions?: { x: number; y: number; width: number; height: number }[] });
    const card = () => {
      const el = document.createElement('div');
      el.dataset.region = 'note';
      return el;
    };
    const cases: { name: string; settle: () => Promise<void> }[] = [
      { name: 'at rest', settle: async () => void (await vi.advanceTimersByTimeAsync(40_000)) },
      {
        name: 'moving far away',
        settle: async () => {
          for (let i = 0; i < 20; i++) {
            shell.cursor = { x: 1500 + (i % 2), y: 900 };
            await vi.advanceTimersByTimeAsync(1_000);
          }
        },
      },
    ];
    for (const c of cases) {
      shell.calls = [];
      const { container, unmount } = render(<Probe />);
      await act(c.settle);
      const before = shapesSent().length;
      await act(async () => {
        container.firstElementChild!.appendChild(card());
        await vi.advanceTimersByTimeAsync(10);
      });
      const sent = shapesSent().slice(before);
      expect(sent.length, c.name).toBe(1);
      // Still ignoring the pointer everywhere else; the candle and the card (grown 8 px a side) take it.
      expect(sent[0].value, c.name).toBe(true);
      expect(sent[0].regions, c.name).toEqual([
        { x: 92, y: 92, width: 66, height: 66 },
        { x: 12, y: 2, width: 216, height: 76 },
      ]);
      unmount();
    }
  });

  it('a move told while the shell is still being asked wakes the poll', async () => {
    shell.moveWhileAsked = true;
    render(<Probe />);
    await act(() => vi.advanceTimersByTimeAsync(40_000));
    expect(count('watch_pointer_motion')).toBeGreaterThanOrEqual(1);
    const after = shell.calls.findIndex((c) => c.cmd === 'plugin:window|watch_pointer_motion');
    expect(shell.calls.slice(after + 1).some((c) => c.cmd === 'plugin:window|cursor_position')).toBe(true);
  });

  it('goes on asking once a second where the shell cannot tell of pointer moves', async () => {
    shell.canTell = false;
    render(<Probe />);
    await act(() => vi.advanceTimersByTimeAsync(40_000));
    const reads = count('cursor_position');
    await act(() => vi.advanceTimersByTimeAsync(10_000));
    expect(count('cursor_position') - reads).toBeGreaterThanOrEqual(9);
    expect(count('watch_pointer_motion')).toBe(1);
  });
});
