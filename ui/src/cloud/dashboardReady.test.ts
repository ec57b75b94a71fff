import { afterEach, describe, expect, it, vi } from 'vitest';
import { AFTER_PAINT_CAP_MS, afterFirstPaint } from './dashboardReady';

// When the dashboard says it has painted: after two frames, or at the cap when no frame comes.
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
});

describe('afterFirstPaint on a hidden page', () => {
  afterEach(() => {
    vi.restoreAllMocks();
    vi.useRealTimers();
    document.body.innerHTML = '';
  });

  it('calls back once its window is sized and its content is in, in either order; at the cap when either never comes', async () => {
    vi.useFakeTimers();
    vi.spyOn(document, 'visibilityState', 'get').mockReturnValue('hidden');
    const has = () => !!document.querySelector('.page');
    const addPage = () => document.body.appendChild(Object.assign(document.createElement('div'), { className: 'page' }));
    let size: () => void = () => {};
    const called = vi.fn();
    afterFirstPaint(called, { sized: new Promise<void>((r) => (size = r)), hasContent: has });
    addPage();
    await vi.advanceTimersByTimeAsync(50);
    expect(called).not.toHaveBeenCalled();
    size();
    await vi.advanceTimersByTimeAsync(1);
    expect(called).toHaveBeenCalledTimes(1);

    document.body.innerHTML = '';
    const second = vi.fn();
    afterFirstPaint(second, { sized: Promise.resolve(), hasContent: has });
    await vi.advanceTimersByTimeAsync(50);
    expect(second).not.toHaveBeenCalled();
    addPage();
    await vi.advanceTimersByTimeAsync(1);
    expect(second).toHaveBeenCalledTimes(1);

    const neverSized = vi.fn();
    afterFirstPaint(neverSized, { sized: new Promise(() => {}), hasContent: () => true });
    await vi.advanceTimersByTimeAsync(AFTER_PAINT_CAP_MS - 1);
    expect(neverSized).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(neverSized).toHaveBeenCalledTimes(1);
  });
});
