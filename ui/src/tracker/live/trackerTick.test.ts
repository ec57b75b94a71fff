import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { LiveBaseline } from './liveCounters';
import { faceAt, type FaceInputs } from '../provider/providerValue';
import { useTrackerTick } from './useTrackerTick';

// A session started at 09:00:00.600 local time, anchored at 09:00:00.300, the user last active at 09:00:00.900.
const day = new Date(2026, 11, 18, 9, 0, 0).getTime();
const baseline: LiveBaseline = { productive: 0, idle: 0, breakTime: 0, atMs: day + 300, entryId: 'e1', isTracking: true, activityStatus: 'active', onBreak: false };
const f: FaceInputs = { baseline, entryStartMs: day + 600, entryActive: true, isTracking: true, anchor: day + 900, idleThresholdSeconds: 120, micHeldAt: 0 };

describe('what the clock moves in a window', () => {
  it.each([
    ['within the same second of every counter', day + 1_350, day + 1_550, true],
    ['the productive second turns (anchored at .300)', day + 1_250, day + 1_350, false],
    ['the session second turns (started at .600)', day + 1_550, day + 1_650, false],
    ['the idle countdown turns (last input at .900)', day + 1_850, day + 1_950, false],
  ])('%s', (_name, a, b, equal) => {
    expect(faceAt(f, a) === faceAt(f, b)).toBe(equal);
  });

  it('changes when the microphone hold runs out and when the day turns', () => {
    const mic = { ...f, micHeldAt: day + 500 };
    // 7 s past the hold, between every counter's turn.
    expect(faceAt(mic, day + 7_450)).not.toBe(faceAt({ ...mic, micHeldAt: 0 }, day + 7_450));
    expect(faceAt(mic, day + 7_550).endsWith('|-|2026-12-18')).toBe(true);
    const stopped = { ...f, isTracking: false, entryActive: false };
    expect(faceAt(stopped, day + 5_000)).toBe(faceAt(stopped, day + 50_000));
    expect(faceAt(stopped, new Date(2026, 11, 19, 0, 0, 1).getTime())).not.toBe(faceAt(stopped, day));
  });
});

describe("the tracking provider's tick", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(day);
  });
  afterEach(() => vi.useRealTimers());

  it('steps every 250 ms but renders only when what is shown changes', () => {
    // A face that turns on whole seconds: four steps, one render.
    const face = (ms: number) => String(Math.floor(ms / 1000));
    const flush = vi.fn(() => false);
    let renders = 0;
    const { result } = renderHook(() => {
      renders += 1;
      return useTrackerTick(true, flush, 'main', face);
    });
    const first = renders;
    for (let i = 0; i < 40; i++) act(() => void vi.advanceTimersByTime(250));
    expect(flush).toHaveBeenCalledTimes(41);
    expect(renders - first).toBe(10);
    expect(result.current).toBe(day + 10_000);
  });

  it('renders at once, at the step, when held input is shown', () => {
    const face = () => 'still';
    let held = false;
    const flush = () => {
      const was = held;
      held = false;
      return was;
    };
    const { result } = renderHook(() => useTrackerTick(true, flush, 'main', face));
    act(() => void vi.advanceTimersByTime(1_000));
    expect(result.current).toBe(day);
    held = true;
    act(() => void vi.advanceTimersByTime(250));
    expect(result.current).toBe(day + 1_250);
  });
});
