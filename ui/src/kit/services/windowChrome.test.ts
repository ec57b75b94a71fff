import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../../testing/fakeBridge';
import {
  WINDOW_BACKGROUNDS,
  documentChromeKind,
  isCustomFrameEnabled,
  liveChromeKind,
  refreshZoom,
  repairWindowTransparency,
  resetZoomForTests,
  setCustomFrameEnabled,
  setDesignScale,
  sizeDashboardWindow,
  windowBackgroundColor,
  zoomFor,
} from './windowChrome';
import { currentWindow } from '../shell';

const root = document.documentElement;
let fake: FakeBridge;

beforeEach(() => {
  resetZoomForTests();
  localStorage.clear();
});
afterEach(() => {
  delete window.__vantory;
  vi.restoreAllMocks();
});

const zoomCalls = () => fake.calls.filter((c) => c.cmd === 'plugin:webview|set_webview_zoom').map((c) => c.args.value);

describe('text-scale zoom', () => {
  it.each([
    [1, 1.25, 0.8],
    [1, 1, 1],
    [1.5, 1.5, 1],
    [0, 2, 0.5],
    [1, Number.NaN, 1],
    [-2, -1, 1],
  ])('design %d ÷ text scale %d = %d', (design, scale, zoom) => expect(zoomFor(design, scale)).toBeCloseTo(zoom));

  it('a factor of 1.25 gives 0.8, a later 1.2505 changes nothing, a design change applies again', async () => {
    fake = installFakeBridge();
    let factor = 1.25;
    fake.handlers.set('get_text_scale_factor', () => factor);
    fake.handlers.set('plugin:webview|set_webview_zoom', () => null);
    await refreshZoom();
    factor = 1.2505;
    await refreshZoom();
    expect(zoomCalls()).toEqual([0.8]);
    void setDesignScale(1.25);
    await vi.waitFor(() => expect(zoomCalls()).toHaveLength(2));
    expect(zoomCalls()[1]).toBeCloseTo(1.25 / 1.2505);
    void setDesignScale(1.25 + 0.00001);
    await new Promise((r) => setTimeout(r, 0));
    expect(zoomCalls()).toHaveLength(2);
  });

  it('a failure is warned, never thrown', async () => {
    fake = installFakeBridge();
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    await expect(refreshZoom()).resolves.toBeUndefined();
    expect(warn).toHaveBeenCalledWith('[WINDOW] Unable to apply the design scale:', expect.any(Error));
  });
});

describe('custom frame and chrome kind', () => {
  it('is on by default on Windows, off elsewhere, off when stored "off"', () => {
    expect(isCustomFrameEnabled('windows')).toBe(true);
    expect(isCustomFrameEnabled('linux')).toBe(false);
    setCustomFrameEnabled(false);
    expect(localStorage.getItem('vantory-custom-window-frame')).toBe('off');
    expect(isCustomFrameEnabled('windows')).toBe(false);
  });
  it.each([
    [false, 'windows', null, 'none'],
    [true, 'macos', null, 'mac'],
    [true, 'windows', null, 'frame'],
    [true, 'windows', 'off', 'none'],
    [true, 'linux', null, 'none'],
  ] as const)('inside shell %j on %s with %j stored → %s', (inShell, platform, stored, kind) => {
    if (inShell) installFakeBridge();
    if (stored) localStorage.setItem('vantory-custom-window-frame', stored);
    expect(documentChromeKind(platform)).toBe(kind);
  });
  it('live chrome follows the decorations', () => {
    expect(liveChromeKind('windows', true)).toBe('none');
    expect(liveChromeKind('windows', false)).toBe('frame');
    expect(liveChromeKind('macos', false)).toBe('mac');
  });
  it('with "off" stored on Windows the dashboard gets system decorations', async () => {
    fake = installFakeBridge('dashboard');
    localStorage.setItem('vantory-custom-window-frame', 'off');
    for (const op of ['set_resizable', 'set_fullscreen', 'set_decorations', 'set_background_color', 'set_maximizable', 'set_shadow', 'maximize'])
      fake.handlers.set(`plugin:window|${op}`, () => null);
    fake.handlers.set('plugin:window|is_maximized', () => false);
    await sizeDashboardWindow(currentWindow()!, 'windows');
    expect(fake.calls.find((c) => c.cmd === 'plugin:window|set_decorations')?.args).toEqual({ label: 'dashboard', value: true });
    expect(fake.calls.map((c) => c.cmd)).toContain('plugin:window|maximize');
  });
  it('sends the sizing calls together, before any is answered, and maximizes only an unmaximized window', async () => {
    fake = installFakeBridge('dashboard');
    let answer: () => void = () => {};
    const answered = new Promise<void>((resolve) => (answer = resolve));
    const ops = ['set_resizable', 'set_fullscreen', 'set_decorations', 'set_background_color', 'set_maximizable', 'set_shadow'];
    for (const op of ops) fake.handlers.set(`plugin:window|${op}`, () => answered.then(() => null));
    fake.handlers.set('plugin:window|is_maximized', () => answered.then(() => true));
    const sizing = sizeDashboardWindow(currentWindow()!, 'linux');
    await Promise.resolve();
    expect(fake.calls.map((c) => c.cmd)).toEqual([...ops, 'is_maximized'].map((op) => `plugin:window|${op}`));
    answer();
    await sizing;
    expect(fake.calls.map((c) => c.cmd)).not.toContain('plugin:window|maximize');
  });
});

describe('background colours', () => {
  it.each(['macos', 'windows', 'linux', 'unknown'] as const)('light theme on %s is 246, 241, 234', (platform) => {
    root.setAttribute('data-theme', 'light');
    expect(windowBackgroundColor(platform)).toEqual([246, 241, 234, 255]);
  });
  it('dark theme', () => {
    root.setAttribute('data-theme', 'dark');
    expect(windowBackgroundColor('macos')).toEqual([31, 26, 22, 255]);
    expect(windowBackgroundColor('windows')).toEqual([18, 13, 11, 255]);
    expect(WINDOW_BACKGROUNDS.windowsPopup).toEqual([0, 0, 0, 0]);
  });
});

describe('repairWindowTransparency', () => {
  it('warns and never throws', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    await expect(repairWindowTransparency()).resolves.toBeUndefined();
    expect(warn).toHaveBeenCalledWith('[WINDOW] Unable to repair window transparency:', expect.any(Error));
  });
});
