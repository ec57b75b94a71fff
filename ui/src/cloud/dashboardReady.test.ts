import { afterEach, describe, expect, it, vi } from 'vitest';
import { AFTER_PAINT_CAP_MS, afterFirstPaint } from './dashboardReady';

// When the dashboard says it has painted: a shown page after two frames, a hidden one
// (which draws no frames until it is shown) once its fonts are in; the cap either way.
describe('afterFirstPaint', () => {
  const visibility = (state: DocumentVisibilityState) => vi.spyOn(document, 'visibilityState', 'get').mockReturnValue(state);
  let frames: FrameRequestCallback[] = [];
  const runFrame = () => {
    const now = frames;
    frames = [];
    for (const f of now) f(0);
  };

  afterEach(() => {
    vi.restoreAllMocks();
    vi.useRealTimers();
    frames = [];
  });

  const start = (state: DocumentVisibilityState) => {
    vi.useFakeTimers();
    visibility(state);
    vi.spyOn(window, 'requestAnimationFrame').mockImplementation((f) => frames.push(f));
    const called = vi.fn();
    afterFirstPaint(called);
    return called;
  };

  it('a shown page: after two frames, not before', async () => {
    const called = start('visible');
    await vi.advanceTimersByTimeAsync(0);
    runFrame();
    expect(called).not.toHaveBeenCalled();
    runFrame();
    expect(called).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(AFTER_PAINT_CAP_MS);
    expect(called).toHaveBeenCalledTimes(1);
  });

  it('a shown page that draws no frame: at the cap', async () => {
    const called = start('visible');
    await vi.advanceTimersByTimeAsync(AFTER_PAINT_CAP_MS - 1);
    expect(called).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(called).toHaveBeenCalledTimes(1);
  });

  it('a hidden page: once its fonts are in, without waiting for frames or the cap', async () => {
    const called = start('hidden');
    await vi.advanceTimersByTimeAsync(1);
    expect(called).toHaveBeenCalledTimes(1);
    expect(frames).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(AFTER_PAINT_CAP_MS);
    expect(called).toHaveBeenCalledTimes(1);
  });
});

describe('afterFirstPaint on a hidden page that waits for its content', () => {
  afterEach(() => {
    vi.restoreAllMocks();
    vi.useRealTimers();
    document.body.innerHTML = '';
  });

  it('calls back once the content is in, and at the cap when it never comes', async () => {
    vi.useFakeTimers();
    vi.spyOn(document, 'visibilityState', 'get').mockReturnValue('hidden');
    const has = () => !!document.querySelector('.page');
    const called = vi.fn();
    afterFirstPaint(called, has);
    await vi.advanceTimersByTimeAsync(50);
    expect(called).not.toHaveBeenCalled();
    document.body.appendChild(Object.assign(document.createElement('div'), { className: 'page' }));
    await vi.advanceTimersByTimeAsync(1);
    expect(called).toHaveBeenCalledTimes(1);

    const late = vi.fn();
    afterFirstPaint(late, () => false);
    await vi.advanceTimersByTimeAsync(AFTER_PAINT_CAP_MS - 1);
    expect(late).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(late).toHaveBeenCalledTimes(1);
  });
});
