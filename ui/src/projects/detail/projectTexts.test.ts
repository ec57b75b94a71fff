import { describe, expect, it } from 'vitest';
import { exportFileName, fileSlug } from './fileSlug';
import { archiveText, deletedText, deleteText, stopOrSwitch } from './projectTexts';

const counting = { loaded: false, allTimeSeconds: 0, hasTime: false };
const empty = { loaded: true, allTimeSeconds: 0, hasTime: false };
const hours = { loaded: true, allTimeSeconds: 5400, hasTime: true };

describe('archive and delete texts', () => {
  it.each([
    [counting, 'Counting its hours…'],
    [empty, 'It has no tracked time. Archiving hides it from pickers; you can restore it any time.'],
    [hours, 'It has 1h 30m tracked. Archiving hides it from pickers and keeps every record, so reports keep their hours. You can restore it any time.'],
  ])('archive %o', (h, text) => expect(archiveText(h)).toBe(text));

  it.each([
    [counting, false, 'Counting its hours…'],
    [empty, false, 'It has no tracked time, so nothing else changes. This cannot be undone.'],
    [hours, false, 'Its 1h 30m stay in your totals as Unassigned and stop counting as billable. This cannot be undone. Archiving keeps the project and every hour on it.'],
    [hours, true, 'Its 1h 30m stay in your totals as Unassigned and stop counting as billable. This cannot be undone.'],
  ])('delete %o, archived %s', (h, archived, text) => expect(deleteText(h, archived)).toBe(text));

  it('names the moved time only when entries moved', () => {
    expect(deletedText('Studio', { moved_entries: 0, moved_seconds: 0 })).toBe('Studio deleted.');
    expect(deletedText('Studio', { moved_entries: 2, moved_seconds: 7200 })).toBe('Studio deleted. 2h moved to Unassigned.');
  });

  it('knows the tracked-project refusal by its words, in an error or a text', () => {
    expect(stopOrSwitch(new Error('This project is being tracked. Stop or switch first.'))).toBe(true);
    expect(stopOrSwitch('This project is being tracked. Stop or switch first.')).toBe(true);
    expect(stopOrSwitch(new Error('database is locked'))).toBe(false);
    expect(stopOrSwitch(undefined)).toBe(false);
  });
});

describe('export file names', () => {
  it.each([
    ['Brand refresh', 'brand-refresh'],
    ['  Résumé — 2026!  ', 'resume-2026'],
    ['ﬁnal cut', 'final-cut'],
    ['日本', 'project'],
    ['', 'project'],
  ])('%s → %s', (name, slug) => expect(fileSlug(name)).toBe(slug));

  it('joins the slug and the range', () => {
    expect(exportFileName('Brand refresh', { start: '2026-03-01', end: '2026-03-07' })).toBe('brand-refresh-2026-03-01-2026-03-07.csv');
  });
});
