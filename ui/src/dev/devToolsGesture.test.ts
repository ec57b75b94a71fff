import { describe, expect, it } from 'vitest';
import { countClick, flipDevTools, type GestureState } from './devToolsGesture';

const run = (times: number[]) => {
  let state: GestureState = { count: 0, last: null };
  const flips: number[] = [];
  times.forEach((t, i) => {
    const r = countClick(state, t);
    state = r.state;
    if (r.flip) flips.push(i + 1);
  });
  return flips;
};

describe('developer-tools gesture', () => {
  it.each<[string, number[], number[]]>([
    ['five quick clicks flip', [0, 500, 1000, 1500, 2000], [5]],
    ['a pause over 1,500 ms before the fifth restarts the count', [0, 500, 1000, 1500, 3100], []],
    ['the restarted count flips on its own fifth', [0, 500, 1000, 1500, 3100, 3200, 3300, 3400, 3500], [9]],
    ['exactly 1,500 ms apart is too slow', [0, 1500, 3000, 4500, 6000], []],
  ])('%s', (_n, times, flips) => expect(run(times)).toEqual(flips));

  it('flips the stored flag both ways', () => {
    const store = new Map<string, string>();
    const storage = { getItem: (k: string) => store.get(k) ?? null, setItem: (k: string, v: string) => void store.set(k, v), removeItem: (k: string) => void store.delete(k) };
    expect(flipDevTools(storage)).toBe('Dev tools unlocked — restart the dashboard to apply.');
    expect(store.get('candle:devTools')).toBe('1');
    expect(flipDevTools(storage)).toBe('Dev tools hidden — restart the dashboard to apply.');
    expect(store.has('candle:devTools')).toBe(false);
  });
});
