// Reading a shortcut label ("Ctrl+Alt+Shift+L", "⌥⇧⌘L") into key caps, and
// telling whether a key press is that shortcut with exactly its modifiers.

export type Modifier = 'ctrl' | 'alt' | 'shift' | 'meta';
export interface ParsedShortcut {
  modifiers: Modifier[];
  key: string;
  caps: { id: string; label: string }[];
}

const DEFAULT_LABEL = { macos: '⌥⇧⌘L', other: 'Ctrl+Alt+Shift+L' };
const ORDER: Modifier[] = ['ctrl', 'alt', 'shift', 'meta'];
const SYMBOLS: Record<string, Modifier> = { '⌃': 'ctrl', '⌥': 'alt', '⇧': 'shift', '⌘': 'meta' };
const CAPS = { macos: { ctrl: '⌃', alt: '⌥', shift: '⇧', meta: '⌘' }, other: { ctrl: 'Ctrl', alt: 'Alt', shift: 'Shift', meta: 'Win' } };

function modifierOf(part: string, platform: 'macos' | 'other'): Modifier | null {
  const p = part.toLowerCase();
  if (p === 'ctrl' || p === 'control' || p === '⌃') return 'ctrl';
  if (p === 'alt' || p === 'option' || p === 'opt' || p === '⌥') return 'alt';
  if (p === 'shift' || p === '⇧') return 'shift';
  if (['meta', 'cmd', 'command', 'super', 'win', '⌘'].includes(p)) return 'meta';
  if (['commandorcontrol', 'cmdorctrl', 'cmdorcontrol', 'commandorctrl'].includes(p)) return platform === 'macos' ? 'meta' : 'ctrl';
  return null;
}

const keyOf = (part: string): string | null => {
  if (/^[a-z0-9]$/i.test(part)) return part.toUpperCase();
  if (/^f([1-9]|1[0-9]|2[0-4])$/i.test(part)) return part.toUpperCase();
  if (part.toLowerCase() === 'space') return 'Space';
  return null;
};

function tryParse(label: string, platform: 'macos' | 'other'): ParsedShortcut | null {
  const text = label.trim();
  if (!text || text.length > 40) return null;
  let parts: string[];
  if (text.includes('+')) parts = text.split('+').map((p) => p.trim());
  else {
    const chars = Array.from(text);
    let i = 0;
    while (i < chars.length && SYMBOLS[chars[i]]) i++;
    parts = [...chars.slice(0, i), chars.slice(i).join('')];
  }
  const mods = new Set<Modifier>();
  let key: string | null = null;
  for (const part of parts) {
    const m = modifierOf(part, platform);
    if (m) mods.add(m);
    else if (key === null) key = keyOf(part);
    else return null;
    if (!m && key === null) return null;
  }
  if (!key || mods.size === 0) return null;
  const modifiers = ORDER.filter((m) => mods.has(m));
  return { modifiers, key, caps: [...modifiers.map((m) => ({ id: m, label: CAPS[platform][m] })), { id: 'key', label: key }] };
}

export function parseShortcut(label: string | null | undefined, platform: 'macos' | 'other'): ParsedShortcut {
  return (label && tryParse(label, platform)) || tryParse(DEFAULT_LABEL[platform], platform)!;
}

export function shortcutMatches(s: ParsedShortcut, e: Pick<KeyboardEvent, 'key' | 'code' | 'ctrlKey' | 'altKey' | 'shiftKey' | 'metaKey'>): boolean {
  const held: Record<Modifier, boolean> = { ctrl: e.ctrlKey, alt: e.altKey, shift: e.shiftKey, meta: e.metaKey };
  if (ORDER.some((m) => held[m] !== s.modifiers.includes(m))) return false;
  if (s.key === 'Space') return e.key === ' ' || e.code === 'Space';
  return e.key.toUpperCase() === s.key || e.code === `Key${s.key}` || e.code === `Digit${s.key}`;
}

/** The shortcut as the platform writes it: "Ctrl+Alt+Shift+L", or the symbols run together on macOS ("⌥⇧⌘L"). */
export const shortcutText = (s: ParsedShortcut, platform: 'macos' | 'other') => s.caps.map((c) => c.label).join(platform === 'macos' ? '' : '+');
