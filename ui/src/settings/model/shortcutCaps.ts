// The global shortcut's key caps, read from the shortcut status's hint.

const SUFFIX = ' starts or stops tracking from anywhere.';
export const DEFAULT_CAPS = ['Ctrl', 'Alt', 'Shift', 'L'];

export function shortcutCaps(hint: unknown): string[] {
  if (typeof hint !== 'string' || !hint.endsWith(SUFFIX)) return DEFAULT_CAPS;
  const label = hint.slice(0, -SUFFIX.length).trim();
  if (label.length < 1 || label.length > 32 || !/^[\p{L}\p{N} +⌥⇧⌘⌃]+$/u.test(label) || !/[+⌥⇧⌘⌃]/.test(label)) return DEFAULT_CAPS;
  return label.includes('+') ? label.split('+').map((s) => s.trim()) : [...label];
}
