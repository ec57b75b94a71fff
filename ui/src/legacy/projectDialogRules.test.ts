import { describe, expect, it } from 'vitest';
import type { TimeEntry } from '../kit/data/records';
import { csvCell, projectEntriesCsv, projectExportName } from './projectCsv';
import { draftProblem, newProjectOf, parseAmount, projectEditOf, type ProjectDraft } from './projectDialogRules';

const draft = (d: Partial<ProjectDraft>): ProjectDraft => ({ name: 'Site', color: '#C77D4C', billing: 'none', amount: '', description: '', ...d });

describe('project dialog', () => {
  it.each<[string, number | null]>([
    ['1,250.50', 1250.5],
    [' 0 ', 0],
    ['', null],
    ['-3', null],
    ['abc', null],
  ])('amount %j reads %s', (text, n) => expect(parseAmount(text)).toBe(n));
  it.each<[string, Partial<ProjectDraft>, boolean, string | null]>([
    ['a blank name', { name: '  ' }, false, 'Project name is required.'],
    ['hourly without a rate', { billing: 'hourly' }, false, 'Add an hourly rate or switch to non-billable.'],
    ['fixed without a price', { billing: 'fixed', amount: 'x' }, false, 'Add a project price or switch to non-billable.'],
    ['a zero rate', { billing: 'hourly', amount: '0' }, false, null],
    ['an edit, billing locked', { billing: 'hourly' }, true, null],
    ['an edit with a blank name', { name: '' }, true, 'Project name is required.'],
  ])('%s', (_n, d, editing, problem) => expect(draftProblem(draft(d), editing)).toBe(problem));
  it('create sends billing and rate, none without a rate; edit only name, colour and description', () => {
    expect(newProjectOf(draft({ name: ' A ', billing: 'hourly', amount: '1,200', description: ' x ' }))).toEqual({ name: 'A', color: '#C77D4C', billing_method: 'hourly', rate: 1200, description: 'x' });
    expect(newProjectOf(draft({ amount: '80' }))).toMatchObject({ billing_method: 'none', rate: null, description: null });
    expect(projectEditOf(draft({ name: ' B ', billing: 'fixed', amount: '9' }))).toEqual({ name: 'B', color: '#C77D4C', description: '' });
  });
});

describe('project export', () => {
  it.each([
    ['Brand Refresh 2', 'vantory-brand-refresh-2-time-entries-2026-12-14-to-2026-12-20.csv'],
    ['%%% ***', 'vantory-project-time-entries-2026-12-14-to-2026-12-20.csv'],
  ])('%s', (name, file) => expect(projectExportName(name, { startKey: '2026-12-14', endKey: '2026-12-20' })).toBe(file));
  it.each([
    ['plain', 'plain'],
    ['a,b', '"a,b"'],
    ['say "hi"', '"say ""hi"""'],
    ['two\nlines', '"two\nlines"'],
  ])('cell %j', (text, cell) => expect(csvCell(text)).toBe(cell));
  it('one line per entry, billable by the idle rule, running entries without an end', () => {
    const e = (x: Partial<TimeEntry>) => ({ start_time: '2026-12-14T09:00:00.000Z', date_local: '2026-12-14', entry_type: 'work', productive_time: 100, idle_time: 20, break_time: 0, ...x }) as TimeEntry;
    const rows = [e({ end_time: '2026-12-14T09:02:00.000Z', context_switches_count: 3, note: '=SUM(A1), "ok"' }), e({ productive_time: 50, idle_time: 0 })];
    expect(projectEntriesCsv(rows, true, true)).toBe(
      'date,start_time,end_time,entry_type,duration_seconds,productive_seconds,idle_seconds,break_seconds,billable_seconds,context_switches,note\n' +
        `2026-12-14,2026-12-14T09:00:00.000Z,2026-12-14T09:02:00.000Z,work,120,100,20,0,120,3,"'=SUM(A1), ""ok"""\n` +
        '2026-12-14,2026-12-14T09:00:00.000Z,,work,50,50,0,0,50,0,\n',
    );
    expect(projectEntriesCsv(rows, true, false).split('\n')[1]).toContain(',100,3,');
    expect(projectEntriesCsv(rows, false, true).split('\n')[2]).toContain(',0,0,');
    expect(projectEntriesCsv([], false, false)).toBe('date,start_time,end_time,entry_type,duration_seconds,productive_seconds,idle_seconds,break_seconds,billable_seconds,context_switches,note\n');
  });
});
