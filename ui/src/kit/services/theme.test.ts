import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge } from '../../testing/fakeBridge';
import {
  WINDOW_ORIGIN,
  adoptProfileTheme,
  applyTheme,
  getThemePreference,
  initTheme,
  receiveThemeChanged,
  resetThemeForTests,
  resolveTheme,
  setAutoLightOverride,
  setThemePreference,
  subscribeThemePreference,
} from './theme';

function mockMedia(queries: Record<string, boolean>) {
  window.matchMedia = ((query: string) => ({
    matches: queries[query] ?? false,
    media: query,
    addEventListener: () => {},
    removeEventListener: () => {},
  })) as unknown as typeof window.matchMedia;
}

const root = document.documentElement;

beforeEach(() => {
  localStorage.clear();
  resetThemeForTests();
  root.removeAttribute('data-theme');
  mockMedia({});
});
afterEach(() => {
  delete window.__vantory;
  vi.restoreAllMocks();
});

describe('preference', () => {
  it.each([
    [null, 'light'],
    ['dark', 'dark'],
    ['auto', 'auto'],
    ['purple', 'light'],
  ])('stored %j reads as %j', (stored, expected) => {
    if (stored) localStorage.setItem('vantory-theme', stored);
    expect(getThemePreference()).toBe(expected);
  });

  it('unreadable storage reads as light', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    expect(getThemePreference()).toBe('light');
  });
});

describe('resolveTheme', () => {
  it.each([
    ['light', {}, false, 'light'],
    ['dark', {}, false, 'dark'],
    ['auto', { '(prefers-color-scheme: dark)': true }, false, 'dark'],
    ['auto', {}, false, 'light'],
    ['auto', { '(prefers-color-scheme: dark)': true }, true, 'light'],
  ] as const)('%s with system %j and override %j → %s', (pref, media, override, expected) => {
    mockMedia(media);
    setAutoLightOverride(override);
    expect(resolveTheme(pref)).toBe(expected);
  });

  it('no media queries at all counts as a dark system', () => {
    // @ts-expect-error: a web view without media queries
    window.matchMedia = undefined;
    expect(resolveTheme('auto')).toBe('dark');
  });
});

describe('auto-light override', () => {
  it('with auto stored and a dark system: light while a full-window screen shows, dark on the tracker', () => {
    mockMedia({ '(prefers-color-scheme: dark)': true });
    localStorage.setItem('vantory-theme', 'auto');
    initTheme();
    expect(root.getAttribute('data-theme')).toBe('dark');
    const seen: string[] = [];
    window.addEventListener('vantory:theme-change', (e) => seen.push((e as CustomEvent).detail.theme));
    setAutoLightOverride(true);
    expect(root.getAttribute('data-theme')).toBe('light');
    setAutoLightOverride(false);
    expect(root.getAttribute('data-theme')).toBe('dark');
    expect(seen).toEqual(['light', 'dark']);
  });
});

describe('setThemePreference', () => {
  it('stores, applies, tells this window and the others', () => {
    const fake = installFakeBridge();
    fake.handlers.set('plugin:window|set_theme', () => null);
    const callback = vi.fn();
    const unsubscribe = subscribeThemePreference(callback);
    expect(setThemePreference('dark')).toBe('dark');
    unsubscribe();
    expect(localStorage.getItem('vantory-theme')).toBe('dark');
    expect(root.getAttribute('data-theme')).toBe('dark');
    expect(root.dataset.themePreference).toBe('dark');
    expect(callback).toHaveBeenCalledWith('dark', 'dark');
    expect(fake.emitted).toContainEqual({ target: '*', event: 'theme:changed', payload: { preference: 'dark', origin: WINDOW_ORIGIN } });
    expect(fake.calls).toContainEqual({ cmd: 'plugin:window|set_theme', args: { label: 'main', value: 'dark' } });
  });

  it('with reduced motion requested, applies without a view transition', () => {
    mockMedia({ '(prefers-reduced-motion: reduce)': true });
    const transition = vi.fn((update: () => void) => update());
    (document as unknown as { startViewTransition: typeof transition }).startViewTransition = transition;
    applyTheme('dark', true);
    expect(transition).not.toHaveBeenCalled();
    mockMedia({});
    applyTheme('light', true);
    expect(transition).toHaveBeenCalledTimes(1);
    delete (document as unknown as { startViewTransition?: unknown }).startViewTransition;
  });
});

describe('adoptProfileTheme', () => {
  it('adopts dark on a fresh install but not over a local choice', () => {
    adoptProfileTheme('dark');
    expect(getThemePreference()).toBe('dark');
    localStorage.setItem('vantory-theme', 'light');
    adoptProfileTheme('dark');
    expect(getThemePreference()).toBe('light');
  });
  it.each(['auto', 'blue', null])('ignores %j', (value) => {
    adoptProfileTheme(value);
    expect(localStorage.getItem('vantory-theme')).toBeNull();
  });
});

describe('theme:changed from other windows', () => {
  it('a window receiving its own event does nothing', () => {
    localStorage.setItem('vantory-theme', 'light');
    receiveThemeChanged({ preference: 'dark', origin: WINDOW_ORIGIN });
    expect(localStorage.getItem('vantory-theme')).toBe('light');
  });
  it.each([null, 'dark', { preference: 'blue', origin: 'w-x' }])('ignores the payload %j', (payload) => {
    receiveThemeChanged(payload);
    expect(localStorage.getItem('vantory-theme')).toBeNull();
  });
  it('adopts another window’s preference without sending it on', () => {
    const fake = installFakeBridge();
    fake.handlers.set('plugin:window|set_theme', () => null);
    initTheme();
    fake.deliver('theme:changed', { preference: 'dark', origin: 'w-other' });
    expect(localStorage.getItem('vantory-theme')).toBe('dark');
    expect(root.getAttribute('data-theme')).toBe('dark');
    expect(fake.emitted.filter((e) => e.event === 'theme:changed')).toEqual([]);
  });
});
