// Keyboard or pointer: focus rings show only for keyboard users.

export type InputModality = 'pointer' | 'keyboard';

// Modifier and lock keys of the standard key values: pressing one alone is no
// sign of keyboard navigation.
const MODIFIER_KEYS = new Set([
  'Alt', 'AltGraph', 'CapsLock', 'Control', 'Fn', 'FnLock', 'Hyper', 'Meta', 'NumLock',
  'OS', 'ScrollLock', 'Shift', 'Super', 'Symbol', 'SymbolLock',
]);

export function trackInputModality(win: Window = window, element: HTMLElement = document.documentElement): () => void {
  const set = (value: InputModality) => {
    if (element.getAttribute('data-input') !== value) element.setAttribute('data-input', value);
  };
  set('pointer');
  const onPointer = () => set('pointer');
  const onKey = (event: KeyboardEvent) => {
    if (!event.key || MODIFIER_KEYS.has(event.key) || event.metaKey || event.ctrlKey) return;
    set('keyboard');
  };
  win.addEventListener('pointerdown', onPointer, true);
  win.addEventListener('keydown', onKey, true);
  return () => {
    win.removeEventListener('pointerdown', onPointer, true);
    win.removeEventListener('keydown', onKey, true);
  };
}

export function getInputModality(element: HTMLElement = document.documentElement): InputModality {
  return element.getAttribute('data-input') === 'keyboard' ? 'keyboard' : 'pointer';
}

/**
 * Moves the focus by script and lets it show as keyboard focus: the engine draws no ring for a
 * focus moved by script otherwise (the pointer's rule above still hides it from pointer users).
 */
export function focusShown(el: HTMLElement | null | undefined): void {
  el?.focus({ focusVisible: true } as FocusOptions);
}
