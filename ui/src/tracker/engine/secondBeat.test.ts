import { describe, expect, it, vi } from 'vitest';
import { createSecondBeat, BEAT_MS } from './secondBeat';
import { systemClock } from './clock';

function fakeTimer() {
  const live = new Map<number, () => void>();
  let next = 1;
  return {
    live,
    setInterval: (fn: () => void) => {
      live.set(next, fn);
      return next++;
    },
    clearInterval: (h: unknown) => void live.delete(h as number),
    fire: () => [...live.values()].forEach((fn) => fn()),
  };
}

describe('createSecondBeat', () => {
  it('runs every callback on one timer, in one beat, and stops the timer with the last release', () => {
    const timer = fakeTimer();
    const beat = createSecondBeat(timer);
    const calls: string[] = [];
    const leaveA = beat.every(() => calls.push('a'));
    const leaveB = beat.every(() => calls.push('b'));
    expect(timer.live.size).toBe(1);
    timer.fire();
    expect(calls).toEqual(['a', 'b']);
    leaveA();
    timer.fire();
    expect(calls).toEqual(['a', 'b', 'b']);
    expect(timer.live.size).toBe(1);
    leaveB();
    expect(timer.live.size).toBe(0);
    leaveB();
    expect(beat.size()).toBe(0);
    beat.every(() => calls.push('c'));
    expect(timer.live.size).toBe(1);
  });

  it('keeps beating past a failing callback and reports it', () => {
    const timer = fakeTimer();
    const report = vi.fn();
    const beat = createSecondBeat(timer, report);
    const calls: string[] = [];
    beat.every(() => {
      throw new Error('boom');
    });
    beat.every(() => calls.push('after'));
    timer.fire();
    timer.fire();
    expect(calls).toEqual(['after', 'after']);
    expect(report).toHaveBeenCalledTimes(2);
  });

  it('lets a callback added in a beat wait for the next, and skips one released in it', () => {
    const timer = fakeTimer();
    const beat = createSecondBeat(timer);
    const calls: string[] = [];
    let leaveLate: () => void = () => undefined;
    beat.every(() => {
      calls.push('first');
      leaveLate();
      beat.every(() => calls.push('added'));
    });
    leaveLate = beat.every(() => calls.push('late'));
    timer.fire();
    expect(calls).toEqual(['first']);
  });
});

describe('systemClock on the beat', () => {
  it('puts once-a-second intervals on the shared beat and others on their own timers', () => {
    vi.useFakeTimers();
    try {
      const seconds: number[] = [];
      const quick: number[] = [];
      const a = systemClock.setInterval(() => seconds.push(1), BEAT_MS);
      const b = systemClock.setInterval(() => seconds.push(2), BEAT_MS);
      const c = systemClock.setInterval(() => quick.push(Date.now()), 250);
      expect(vi.getTimerCount()).toBe(2);
      vi.advanceTimersByTime(2_000);
      expect(seconds).toEqual([1, 2, 1, 2]);
      expect(quick).toHaveLength(8);
      systemClock.clearInterval(a);
      systemClock.clearInterval(b);
      systemClock.clearInterval(c);
      expect(vi.getTimerCount()).toBe(0);
    } finally {
      vi.useRealTimers();
    }
  });
});
