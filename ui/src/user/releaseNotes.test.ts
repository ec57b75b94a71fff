import { describe, expect, it } from 'vitest';
import { findReleaseNote, RELEASE_NOTES, shouldShowWhatsNew } from './appVersion';

describe('release notes', () => {
  it('are newest first, one per version, each with its changes', () => {
    expect(RELEASE_NOTES.map((n) => [n.version, n.date, n.changes.length])).toEqual([
      ['0.4.1', '2026-10-03', 2],
      ['0.4.0', '2026-10-01', 7],
      ['0.3.1', '2026-09-25', 4],
      ['0.3.0', '2026-09-19', 9],
    ]);
    expect(RELEASE_NOTES.every((n) => n.id === `${n.date}-${n.version}` && n.title === `Vantory ${n.version}`)).toBe(true);
  });

  it('finds the note of a version', () => {
    expect(findReleaseNote(RELEASE_NOTES, '0.3.1')?.description).toBe('Fix first: the things that were wrong rather than ugly.');
    expect(findReleaseNote(RELEASE_NOTES, '9.9.9')).toBeUndefined();
  });

  it.each([
    [{ hasEntry: true, lastSeenVersion: '0.4.0', currentVersion: '0.4.1' }, true],
    [{ hasEntry: true, lastSeenVersion: '0.4.1', currentVersion: '0.4.1' }, false],
    [{ hasEntry: true, lastSeenVersion: null, currentVersion: '0.4.1' }, false],
    [{ hasEntry: false, lastSeenVersion: '0.4.0', currentVersion: '0.4.2' }, false],
  ])('shouldShowWhatsNew(%o) = %s', (input, expected) => expect(shouldShowWhatsNew(input)).toBe(expected));
});
