// The shortcut practice's label: read into caps, written back as the platform writes it.
import { describe, expect, it } from 'vitest';
import { parseShortcut, shortcutMatches, shortcutText } from './shortcutLabel';

describe('the shortcut label', () => {
  it.each([
    ['the default, written with plus signs elsewhere', null, 'other', 'Ctrl+Alt+Shift+L'],
    ['the default on macOS, its symbols run together', null, 'macos', '⌥⇧⌘L'],
    ['CommandOrControl reads as Ctrl elsewhere', 'CommandOrControl+Shift+K', 'other', 'Ctrl+Shift+K'],
    ['a Space-only label falls back to the default', 'Space', 'other', 'Ctrl+Alt+Shift+L'],
    ['a label without a modifier falls back to the default', 'L', 'other', 'Ctrl+Alt+Shift+L'],
  ] as const)('%s', (_name, label, platform, text) => {
    expect(shortcutText(parseShortcut(label, platform), platform)).toBe(text);
  });

  it('is done only with exactly its modifiers', () => {
    const s = parseShortcut('Ctrl+Alt+Shift+L', 'other');
    const press = { key: 'L', code: 'KeyL', ctrlKey: true, altKey: true, shiftKey: true, metaKey: false };
    expect(shortcutMatches(s, press)).toBe(true);
    expect(shortcutMatches(s, { ...press, metaKey: true })).toBe(false);
  });
});
