// The recap's day: the dashboard's own records of today, and the note above the timeline.
import { describe, expect, it } from 'vitest';
import type { AppEntry, Project, TimeEntry } from '../../kit/data/records';
import { buildRecords, formatLength, recapNote } from './recapDay';

const now = new Date(2026, 2, 4, 15, 0, 0);
const at = (h: number, m: number, s = 0) => new Date(2026, 2, 4, h, m, s).toISOString();
const entry = (id: string, start: string, end: string, seconds: number): TimeEntry =>
  ({ id, project_id: 'p1', entry_type: 'work', start_time: start, end_time: end, duration: seconds, productive_time: seconds, idle_time: 0, break_time: 0, is_active: 0 }) as unknown as TimeEntry;
const projects = [{ id: 'p1', name: 'Personal Projects', color: '#C77D4C' }] as unknown as Project[];
const row = (entryId: string, app: string, start: string, seconds: number): AppEntry =>
  ({ id: `${entryId}-${app}`, user_id: 'u', time_entry_id: entryId, app_name: app, start_time: start, end_time: start, duration: seconds, productive_time: seconds, idle_time: 0, break_time: 0 }) as unknown as AppEntry;

describe('the recap', () => {
  it('builds the dashboard records of today, named after their projects', () => {
    const records = buildRecords([entry('e1', at(14, 0), at(14, 0, 20), 20)], [], projects, now, '2026-03-04');
    expect(records.map((r) => [r.entryId, r.title, Math.round(r.duration * 60)])).toEqual([['e1', 'Personal Projects', 20]]);
  });

  it.each([
    ['no stored apps: the length alone, no "0 apps"', [], 'The last slot is your practice run: 20s. Hover any slot to see inside it.'],
    ['one stored app', [row('e1', 'Slack', at(14, 0, 2), 10)], 'The last slot is your practice run: 20s, 1 app. Hover any slot to see inside it.'],
  ])('notes the practice run with %s', (_name, rows, note) => {
    const records = buildRecords([entry('e1', at(14, 0), at(14, 0, 20), 20)], rows as AppEntry[], projects, now, '2026-03-04');
    expect(recapNote(records, 15)).toBe(note);
  });

  it('has nothing to note without records', () => {
    expect(recapNote([], 0)).toBe('Today’s timeline has no records yet. It fills in as you work.');
  });
});

describe('a practice length as the recap and the lesson widgets write it', () => {
  it.each([
    [0, '0s'],
    [45, '45s'],
    [59.6, '1m 00s'],
    [79, '1m 19s'],
    [125, '2m 05s'],
    [3_720, '1h 02m'],
  ])('%s s reads %s', (seconds, text) => expect(formatLength(seconds)).toBe(text));
});
