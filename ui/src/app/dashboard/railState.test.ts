import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { RAIL_KEY, useRailState } from './railState';

// A viewport whose width the test sets; the rail listens to "(max-width: 1000px)".
function viewport(width: number) {
  const listeners = new Set<() => void>();
  const mq = {
    get matches() {
      return width <= 1000;
    },
    addEventListener: (_: string, fn: () => void) => listeners.add(fn),
    removeEventListener: (_: string, fn: () => void) => listeners.delete(fn),
  };
  vi.stubGlobal('matchMedia', () => mq);
  return (next: number) => {
    const was = mq.matches;
    width = next;
    if (mq.matches !== was) act(() => listeners.forEach((fn) => fn()));
  };
}

afterEach(() => {
  vi.unstubAllGlobals();
  window.localStorage.clear();
});

describe('rail state', () => {
  it.each([
    ['nothing stored', null, true],
    ['expanded stored', '0', true],
    ['collapsed stored', '1', false],
  ])('a window made narrow that widens gets the last choice back (%s)', (_, stored, expanded) => {
    if (stored) window.localStorage.setItem(RAIL_KEY, stored);
    const resize = viewport(0);
    const { result } = renderHook(() => useRailState());
    expect(result.current.expanded).toBe(false);
    resize(1280);
    expect(result.current.expanded).toBe(expanded);
    expect(window.localStorage.getItem(RAIL_KEY)).toBe(stored);
  });

  it('narrowing collapses without storing; toggling stores the choice', () => {
    const resize = viewport(1280);
    const { result } = renderHook(() => useRailState());
    expect(result.current.expanded).toBe(true);
    resize(800);
    expect(result.current.expanded).toBe(false);
    expect(window.localStorage.getItem(RAIL_KEY)).toBe(null);
    act(() => result.current.toggle());
    expect(result.current).toMatchObject({ expanded: true, first: false });
    expect(window.localStorage.getItem(RAIL_KEY)).toBe('0');
    resize(1280);
    expect(result.current.expanded).toBe(true);
  });
});
