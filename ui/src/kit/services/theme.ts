// The colour scheme of every window: the stored preference, the document
// attributes the stylesheets key on, the native window theme, and the
// hand-over between windows so a change in one repaints all of them.
import { currentWindow, emit, isInsideShell, listen } from '../shell';
import { prefersReducedMotion } from './motion';

export type ThemePreference = 'auto' | 'light' | 'dark';
export type ResolvedTheme = 'light' | 'dark';

export const THEME_STORAGE_KEY = 'vantory-theme';
export const THEME_CHANGE_EVENT = 'vantory:theme-change';
export const THEME_CHANGED_SHELL_EVENT = 'theme:changed';

export interface ThemeChangedPayload {
  preference: ThemePreference;
  origin: string;
}

const randomBase36 = (n: number) =>
  Array.from({ length: n }, () => Math.floor(Math.random() * 36).toString(36)).join('');

/** This document's id, so a window ignores its own "theme:changed". */
export const WINDOW_ORIGIN = `w-${Date.now().toString(36)}-${randomBase36(8)}`;

let autoLightOverride = false;
let started = false;

export function isThemePreference(value: unknown): value is ThemePreference {
  return value === 'auto' || value === 'light' || value === 'dark';
}

function storedPreference(): ThemePreference | null {
  try {
    const value = window.localStorage.getItem(THEME_STORAGE_KEY);
    return isThemePreference(value) ? value : null;
  } catch {
    return null;
  }
}

function store(preference: ThemePreference): void {
  try {
    window.localStorage.setItem(THEME_STORAGE_KEY, preference);
  } catch {
    // Storage may be unavailable; the choice then lasts for this document.
  }
}

export function getThemePreference(): ThemePreference {
  return storedPreference() ?? 'light';
}

function systemPrefersDark(): boolean {
  if (typeof window.matchMedia !== 'function') return true;
  return window.matchMedia('(prefers-color-scheme: dark)').matches;
}

export function resolveTheme(preference: ThemePreference): ResolvedTheme {
  if (preference === 'light' || preference === 'dark') return preference;
  return autoLightOverride || !systemPrefersDark() ? 'light' : 'dark';
}

type ViewTransitionDocument = Document & { startViewTransition?: (update: () => void) => unknown };

export function applyTheme(preference: ThemePreference, animate: boolean): ResolvedTheme {
  const theme = resolveTheme(preference);
  const root = document.documentElement;
  const set = () => {
    root.setAttribute('data-theme', theme);
    root.dataset.themePreference = preference;
  };
  const doc = document as ViewTransitionDocument;
  const changes = root.getAttribute('data-theme') !== theme;
  if (animate && changes && !prefersReducedMotion() && typeof doc.startViewTransition === 'function') {
    doc.startViewTransition(set);
  } else {
    set();
  }
  currentWindow()?.setTheme(theme).catch(() => {});
  return theme;
}

function dispatchChange(preference: ThemePreference, theme: ResolvedTheme): void {
  window.dispatchEvent(new CustomEvent(THEME_CHANGE_EVENT, { detail: { preference, theme } }));
}

export function setThemePreference(preference: ThemePreference): ResolvedTheme {
  store(preference);
  const theme = applyTheme(preference, true);
  dispatchChange(preference, theme);
  if (isInsideShell()) {
    emit(THEME_CHANGED_SHELL_EVENT, { preference, origin: WINDOW_ORIGIN } satisfies ThemeChangedPayload).catch(() => {});
  }
  return theme;
}

/** The profile's theme, used only while nothing valid is stored locally. */
export function adoptProfileTheme(theme: unknown): void {
  if (theme !== 'light' && theme !== 'dark') return;
  if (storedPreference() !== null) return;
  setThemePreference(theme);
}

export function subscribeThemePreference(callback: (preference: ThemePreference, theme: ResolvedTheme) => void): () => void {
  const notify = () => {
    const preference = getThemePreference();
    callback(preference, resolveTheme(preference));
  };
  window.addEventListener(THEME_CHANGE_EVENT, notify);
  window.addEventListener('storage', notify);
  return () => {
    window.removeEventListener(THEME_CHANGE_EVENT, notify);
    window.removeEventListener('storage', notify);
  };
}

export function setAutoLightOverride(on: boolean): void {
  if (on === autoLightOverride) return;
  autoLightOverride = on;
  if (!started || getThemePreference() !== 'auto') return;
  const theme = applyTheme('auto', false);
  dispatchChange('auto', theme);
}

/** A "theme:changed" from another window: store, apply, tell this window; never re-sent. */
export function receiveThemeChanged(payload: unknown): void {
  if (!payload || typeof payload !== 'object') return;
  const { preference, origin } = payload as Partial<ThemeChangedPayload>;
  if (!isThemePreference(preference) || origin === WINDOW_ORIGIN) return;
  if (storedPreference() !== preference) store(preference);
  const theme = applyTheme(preference, true);
  dispatchChange(preference, theme);
}

export function initTheme(): void {
  if (started) return;
  started = true;
  applyTheme(getThemePreference(), false);
  if (typeof window.matchMedia === 'function') {
    const media = window.matchMedia('(prefers-color-scheme: dark)');
    media.addEventListener?.('change', () => {
      if (getThemePreference() === 'auto') applyTheme('auto', true);
    });
  }
  listen(THEME_CHANGED_SHELL_EVENT, receiveThemeChanged).catch(() => {});
  window.addEventListener('storage', (event) => {
    if (event.key !== THEME_STORAGE_KEY) return;
    applyTheme(getThemePreference(), true);
  });
}

/** Tests only: back to the state of a fresh document. */
export function resetThemeForTests(): void {
  started = false;
  autoLightOverride = false;
}

export const theme = {
  getThemePreference,
  resolveTheme,
  applyTheme,
  setThemePreference,
  adoptProfileTheme,
  subscribeThemePreference,
  setAutoLightOverride,
  initTheme,
};
