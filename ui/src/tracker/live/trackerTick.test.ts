import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { LiveBaseline } from './liveCounters';
import { faceAt, hiddenFaceAt, type FaceInputs, type HiddenFaceInputs } from '../provider/providerValue';
import { createSnapshotLead, HELD_INPUT_MS, nextFaceChange, SNAPSHOT_LEADS_MS, useTrackerTick } from './useTrackerTick';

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

describe("what a hidden tracker window's own work reads of the clock", () => {
  // Anchored at 09:00:00.300 (productive) and started at 09:00:00.600 (session); a goal of 8 h.
  const h: HiddenFaceInputs = { ...f, dailyGoalHours: 8, focus: null, focusSpeed: 1 };
  const at = (s: number) => day + 600 + s * 1000;
  // A work block read at the entry's second 100 with 150 s left.
  const block = { countdown: 150, clockSeconds: 100, completed: false };
  it.each([
    ['seconds within the same minute of every counter', h, at(61), at(118), true],
    ['the session minute turns', h, at(119), at(120), false],
    ['the productive minute turns (anchored .300 earlier)', h, day + 60_250, day + 60_350, false],
    ['a goal mark inside a minute (a goal of 36 s: its half at 18 s)', { ...h, dailyGoalHours: 0.01 }, day + 17_350, day + 18_350, false],
    ['the 36 s goal reached, not yet at its 45 s excess', { ...h, dailyGoalHours: 0.01 }, day + 36_350, day + 44_350, true],
    ['the focus phase, between its last minutes (left 130 s and 121 s)', { ...h, focus: block }, at(120), at(129), true],
    ['the focus phase, two minutes left (the coach speaks then)', { ...h, focus: block }, at(129), at(130), false],
    ['the focus phase ends (left 1 s, then none)', { ...h, focus: block }, at(249), at(250), false],
    ['the focus phase at a faster developer speed (left 3 s, then none)', { ...h, focus: block, focusSpeed: 3 }, at(149), at(150), false],
    ['a finished phase waits for its next step: every second', { ...h, focus: { ...block, countdown: 0, completed: true } }, at(130), at(131), false],
    ['a phase of no set length', { ...h, focus: { ...block, countdown: null } }, at(61), at(118), true],
    ['the microphone hold runs out', { ...h, micHeldAt: at(61) - 500 }, at(62), at(68), false],
  ])('%s', (_name, inputs, a, b, equal) => {
    expect(hiddenFaceAt(inputs, a) === hiddenFaceAt(inputs, b)).toBe(equal);
  });

  it('changes when the day turns, and not at all while nothing runs', () => {
    const stopped = { ...h, isTracking: false, entryActive: false };
    expect(hiddenFaceAt(stopped, day + 5_000)).toBe(hiddenFaceAt(stopped, day + 3_000_000));
    expect(hiddenFaceAt(stopped, new Date(2026, 11, 19, 0, 0, 1).getTime())).not.toBe(hiddenFaceAt(stopped, day));
  });
});

describe("the tracking provider's tick", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(day);
  });
  afterEach(() => vi.useRealTimers());

  it.each([
    ['one counter turning on whole seconds', [0], 10, [0], 10_000],
    ['counters on three phases (.000, .300, .600)', [0, 300, 600], 30, [0, 300, 600], 10_000],
    ['counters on three phases within a quarter second (.000, .100, .200): one step at the last', [0, 100, 200], 10, [200], 9_200],
  ])('shown, steps only at the moments what is drawn changes: %s', (_name, phases, steps, drawnPhases, last) => {
    const face = (ms: number) => phases.map((p) => Math.floor((ms - p) / 1000)).join('|');
    const flush = vi.fn(() => false);
    let renders = 0;
    const drawnAt: number[] = [];
    const { result } = renderHook(() => {
      renders += 1;
      const tick = useTrackerTick(true, flush, 'main', face);
      drawnAt.push(tick);
      return tick;
    });
    const first = renders;
    const looks = flush.mock.calls.length;
    for (let i = 0; i < 40; i++) act(() => void vi.advanceTimersByTime(250));
    // Each step renders, and on the millisecond its counter turns.
    expect(flush.mock.calls.length - looks).toBe(steps);
    expect(renders - first).toBe(steps);
    expect(new Set(drawnAt.slice(first).map((t) => (t - day) % 1000))).toEqual(new Set(drawnPhases));
    expect(result.current).toBe(day + last);
  });

  it('shows held input within a quarter second of its arrival, and takes no step without it', () => {
    const face = () => 'still';
    let held = false;
    const flush = vi.fn(() => {
      const was = held;
      held = false;
      return was;
    });
    let wake: (() => void) | null = null;
    const watchHeld = (w: () => void) => {
      wake = w;
      return () => void (wake = null);
    };
    const { result, rerender } = renderHook(() => useTrackerTick(true, flush, 'main', face, undefined, undefined, watchHeld));
    const looks = flush.mock.calls.length;
    act(() => void vi.advanceTimersByTime(1_000));
    expect(flush.mock.calls.length).toBe(looks);
    expect(result.current).toBe(day);
    held = true;
    act(() => wake!());
    // A render meanwhile (which plans the next step again) does not put it off.
    act(() => void vi.advanceTimersByTime(100));
    rerender();
    act(() => void vi.advanceTimersByTime(HELD_INPUT_MS - 101));
    expect(result.current).toBe(day);
    act(() => void vi.advanceTimersByTime(1));
    expect(result.current).toBe(day + 1_000 + HELD_INPUT_MS);
  });

  /** The snapshots stopped at `lastAt`: the window's own steps take over when their lead runs out, then each second. */
  function stepsOnceSnapshotsStop(flush: { mock: { calls: unknown[] } }, looks: number, result: { current: number }, lastAt: number) {
    act(() => void vi.advanceTimersByTime(SNAPSHOT_LEADS_MS - 1));
    expect(flush.mock.calls.length).toBe(looks);
    act(() => void vi.advanceTimersByTime(1));
    expect(result.current).toBe(lastAt + SNAPSHOT_LEADS_MS);
    act(() => void vi.advanceTimersByTime(1_000));
    expect(result.current).toBe(lastAt + 2_000);
  }

  it("led by the tracker window's snapshots, takes no step of its own while they come, and steps once they stop", () => {
    const face = (ms: number) => String(Math.floor(ms / 1000));
    const flush = vi.fn(() => false);
    const ledBy = { current: day };
    const { result, rerender } = renderHook(() => useTrackerTick(true, flush, 'dashboard', face, ledBy));
    const looks = flush.mock.calls.length;
    // A snapshot a second, each drawn in a render of its own.
    for (let i = 1; i <= 10; i++) {
      act(() => void vi.advanceTimersByTime(1_000));
      ledBy.current = Date.now();
      rerender();
    }
    expect(flush.mock.calls.length).toBe(looks);
    stepsOnceSnapshotsStop(flush, looks, result, day + 10_000);
  });

  it("led by snapshots drawn without a render, wakes for none of them, and steps once they stop", () => {
    const face = (ms: number) => String(Math.floor(ms / 1000));
    const flush = vi.fn(() => false);
    const lead = createSnapshotLead();
    lead.drawn(day);
    const { result } = renderHook(() => useTrackerTick(true, flush, 'dashboard', face, lead));
    const looks = flush.mock.calls.length;
    // A snapshot a second for a minute, each told to the lead alone (the provider does not render).
    for (let i = 1; i <= 60; i++) {
      act(() => void vi.advanceTimersByTime(1_000));
      lead.drawn(Date.now());
    }
    // No step of its own looked in meanwhile: nothing was flushed, nothing rendered.
    expect(flush.mock.calls.length).toBe(looks);
    expect(result.current).toBe(day);
    stepsOnceSnapshotsStop(flush, looks, result, day + 60_000);
  });

  it('led by snapshots drawn without a render, shows input held meanwhile within a quarter second', () => {
    const face = (ms: number) => String(Math.floor(ms / 1000));
    let held = false;
    const flush = vi.fn(() => {
      const was = held;
      held = false;
      return was;
    });
    let wake: (() => void) | null = null;
    const watchHeld = (w: () => void) => {
      wake = w;
      return () => void (wake = null);
    };
    const lead = createSnapshotLead();
    lead.drawn(day);
    const { result } = renderHook(() => useTrackerTick(true, flush, 'dashboard', face, lead, undefined, watchHeld));
    act(() => void vi.advanceTimersByTime(1_000));
    lead.drawn(Date.now());
    act(() => void vi.advanceTimersByTime(400));
    held = true;
    act(() => wake!());
    // The next snapshot, drawn before the held input is due, does not put it off.
    act(() => void vi.advanceTimersByTime(100));
    lead.drawn(Date.now());
    act(() => void vi.advanceTimersByTime(HELD_INPUT_MS - 101));
    expect(result.current).toBe(day);
    act(() => void vi.advanceTimersByTime(1));
    expect(result.current).toBe(day + 1_400 + HELD_INPUT_MS);
  });

  it('a hidden window led by snapshots takes no step, and renders at once with the true time when shown', () => {
    const visibility = vi.spyOn(document, 'visibilityState', 'get').mockReturnValue('hidden');
    const face = (ms: number) => String(Math.floor(ms / 1000));
    const flush = vi.fn(() => false);
    const { result } = renderHook(() => useTrackerTick(true, flush, 'dashboard', face, { current: 0 }));
    const looks = flush.mock.calls.length;
    act(() => void vi.advanceTimersByTime(60_000));
    expect(flush.mock.calls.length).toBe(looks);
    expect(result.current).toBe(day);
    visibility.mockReturnValue('visible');
    act(() => void document.dispatchEvent(new Event('visibilitychange')));
    expect(result.current).toBe(day + 60_000);
    visibility.mockRestore();
  });

  it("hidden, renders only when what the window's own work reads changes, and at once with the true time when shown", () => {
    const visibility = vi.spyOn(document, 'visibilityState', 'get').mockReturnValue('hidden');
    const shown = (ms: number) => String(Math.floor(ms / 1000));
    const work = (ms: number) => String(Math.floor(ms / 60_000));
    let renders = 0;
    const flush = vi.fn(() => false);
    const { result } = renderHook(() => {
      renders += 1;
      return useTrackerTick(true, flush, 'main', shown, undefined, work);
    });
    const first = renders;
    const looks = flush.mock.calls.length;
    // Two minutes hidden: a render at each minute's turn only, and no step between.
    for (let i = 0; i < 120; i++) act(() => void vi.advanceTimersByTime(1_000));
    expect(renders - first).toBe(2);
    expect(flush.mock.calls.length - looks).toBe(2);
    expect(result.current).toBe(day + 120_000);
    act(() => void vi.advanceTimersByTime(30_500));
    expect(result.current).toBe(day + 120_000);
    visibility.mockReturnValue('visible');
    act(() => void document.dispatchEvent(new Event('visibilitychange')));
    expect(result.current).toBe(day + 150_500);
    visibility.mockRestore();
  });

});

describe('the moment a face changes', () => {
  const minutes = (ms: number) => String(Math.floor(ms / 60_000));
  it.each([
    ['already changed', day + 5_000, minutes(day - 60_000), day + 5_000],
    ['at the next minute, to the millisecond', day + 5_250, minutes(day), day + 60_000],
    ['nothing within the look ahead: it looks again then', day + 5_000, 'never', day + 66_000],
  ])('%s', (_name, from, drawn, at) => {
    const face = drawn === 'never' ? () => 'never' : minutes;
    expect(nextFaceChange(face, drawn, from)).toBe(at);
  });
});
