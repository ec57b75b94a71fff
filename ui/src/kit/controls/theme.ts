// The theme switch of the top bar, the palette and the settings dialog.
import { useEffect, useState } from 'react';
import { setThemePreference, type ThemePreference } from '../services/theme';
import { prefersReducedMotion } from '../services/motion';

let switching: number | undefined;

export async function applyThemeChoice<T extends ThemePreference>(theme: T, save: (theme: T) => unknown): Promise<void> {
  const root = document.documentElement;
  if (!prefersReducedMotion()) {
    root.classList.add('theme-switching');
    window.clearTimeout(switching);
    switching = window.setTimeout(() => root.classList.remove('theme-switching'), 420);
  }
  setThemePreference(theme);
  try {
    await save(theme);
  } catch (err) {
    console.error('[NEW_LOOK] theme not saved to the account', err);
  }
}

const read = (): 'light' | 'dark' => (document.documentElement.getAttribute('data-theme') === 'light' ? 'light' : 'dark');

export function useDocumentTheme(): 'light' | 'dark' {
  const [theme, setTheme] = useState(read);
  useEffect(() => {
    const mo = new MutationObserver(() => setTheme(read()));
    mo.observe(document.documentElement, { attributes: true, attributeFilter: ['data-theme'] });
    return () => mo.disconnect();
  }, []);
  return theme;
}
