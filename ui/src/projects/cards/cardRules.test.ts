import { describe, expect, it } from 'vitest';
import type { AppRule } from '../../kit/data/records';
import type { NoteView } from '../../kit/data/dashboardStores';
import { checkInText, joinAppNames, noteSave, projectNote, projectRules } from './cardRules';

const rule = (id: string, project: string | null, on: boolean): AppRule => ({ id, user_id: 'u', app_name: id, trigger_enabled: on, created_at: '', updated_at: '', project_id: project });
const note = (id: string, project: string | null, time: string, text = `note ${id}`): NoteView => ({
  id, text, time: time.slice(11, 16), date: time.slice(0, 10), project: project ?? '', projectId: project, source: 'note', timeEntryId: null, noteTime: time,
});

describe('joinAppNames', () => {
  it.each([
    [[], 'an app you choose'],
    [['Slack'], 'Slack'],
    [['Slack', 'Figma'], 'Slack or Figma'],
    [['Slack', 'Figma', 'Zoom'], 'Slack, Figma or Zoom'],
  ])('%j → %s', (names, text) => expect(joinAppNames(names)).toBe(text));
});

describe('projectRules', () => {
  it.each([
    ['no rules: off, a new rule starts on', [], false, true, 0],
    ['one of two on: on', [rule('a', 'p', true), rule('b', 'p', false)], true, true, 2],
    ['all off: off, a new rule joins off', [rule('a', 'p', false)], false, false, 1],
    ["another project's rule is not this one's", [rule('a', 'q', true)], false, true, 0],
  ])('%s', (_name, rules, on, target, mine) => {
    const r = projectRules(rules, 'p');
    expect([r.on, r.target, r.mine.length, r.others.length]).toEqual([on, target, mine, rules.length - mine]);
  });
});

describe('projectNote', () => {
  const notes = [note('old', 'p', '2026-12-01T09:00:00.000Z'), note('blank', 'p', '2026-12-10T09:00:00.000Z', '  '), note('new', 'p', '2026-12-05T09:00:00.000Z'), note('free', null, '2026-12-11T09:00:00.000Z'), note('q', 'q', '2026-12-12T09:00:00.000Z')];
  it.each([
    ['the newest with text of the project', 'p', 'new'],
    ['the time without a project: the newest without one', null, 'free'],
    ['none', 'z', null],
  ])('%s', (_name, project, id) => expect(projectNote(notes, project)?.id ?? null).toBe(id));
});

describe('noteSave', () => {
  const existing = note('n', 'p', '2026-12-01T09:00:00.000Z', 'Call Acme');
  it.each([
    ['empty', '   ', existing, 'none'],
    ['unchanged after trimming', ' Call Acme ', existing, 'none'],
    ['changed', 'Call Acme Friday', existing, 'update'],
    ['first note', 'Brief due', null, 'create'],
    ['empty first note', '', null, 'none'],
  ])('%s → %s', (_name, typed, note, kind) => expect(noteSave(typed, note).kind).toBe(kind));
  it('saves the trimmed text', () => expect(noteSave('  Brief due \n', null)).toEqual({ kind: 'create', body: 'Brief due' }));
});

describe('checkInText', () => {
  it.each([
    ['absent settings: on every 15 minutes', null, {}, 'Every 15 minutes · your default'],
    ['on, every 30', { project_check_in_enabled: true, project_check_in_interval_minutes: 30 }, {}, 'Every 30 minutes · your default'],
    ['stored as 0: off', { project_check_in_enabled: 0 }, {}, 'Off · your default'],
    ['off', { project_check_in_enabled: false }, { p: true }, 'Off · your default'],
    ['suppressed for this project', { project_check_in_enabled: true }, { p: true }, 'Off for this project'],
    ['another project suppressed', {}, { q: true }, 'Every 15 minutes · your default'],
  ])('%s', (_name, profile, suppressed, text) => expect(checkInText(profile, suppressed, 'p')).toBe(text));
});
