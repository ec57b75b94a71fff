// The global shortcut's key caps, read from the shortcut status's hint.

const SUFFIX = ' starts or stops tracking from anywhere.';
export const DEFAULT_CAPS = ['Ctrl', 'Alt', 'Shift', 'L'];

export function shortcutCaps(hint: unknown): string[] {
  if (typeof hint !== 'string' || !hint.endsWith(SUFFIX)) return DEFAULT_CAPS;
  const label = hint.slice(0, -SUFFIX.length).trim();
  if (label.length < 1 || label.length > 32 || !/^[\p{L}\p{N} +⌥⇧⌘⌃]+$/u.test(label) || !/[+⌥⇧⌘⌃]/.test(label)) return DEFAULT_CAPS;
  return label.includes('+') ? label.split('+').map((s) => s.trim()) : [...label];
}

export interface ShortcutStatus {
  wanted?: unknown;
  registered?: unknown;
  acceleratorLabel?: unknown;
  error?: unknown;
}

/** The status line and the error hint of the global shortcut. */
export function shortcutStatusText(status: ShortcutStatus | null): { hint: string; errorText: string | null } {
  if (!status || typeof status !== 'object') return { hint: 'Start or stop tracking from anywhere.', errorText: null };
  const label = typeof status.acceleratorLabel === 'string' ? status.acceleratorLabel : '';
  const failed = status.wanted === true && status.registered !== true && typeof status.error === 'string' && status.error !== '';
  return {
    hint: `${label}${SUFFIX}`,
    errorText: failed ? `${label} is already taken by another app. The widget and tray still work. Turn it off and on to try again.` : null,
  };
}
