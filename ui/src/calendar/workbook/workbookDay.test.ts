import { describe, expect, test } from 'vitest';
import { parse } from 'csv-parse/sync';
import type { AppEntry, TimeEntry } from '../../kit/data/records';
import type { WorkbookNote } from '../../kit/data/workbookNotes';
import { buildTimesheetRows, buildWorkbookDay, topAppsOfEntry } from './workbookDay';
import { checkNoteTime, defaultNoteTime, formatSeconds, noteBodyProblem, noteInstant, noteLength, timesheetCsv } from './workbookFormat';

// The tests run in Europe/Berlin (UTC+1 in March, clocks forward on 29 March).
const DAY = '2026-03-04';
const t = (clock: string, day = DAY) => new Date(`${day}T${clock}`).toISOString();

function entry(id: string, from: string, to: string | null, over: Partial<TimeEntry> = {}): TimeEntry {
  const seconds = to ? (Date.parse(t(to)) - Date.parse(t(from))) / 1000 : 0;
  return { id, user_id: 'u', entry_type: 'work', date_local: DAY, start_time: t(from), end_time: to ? t(to) : undefined, productive_time: seconds, idle_time: 0, break_time: 0, is_active: !to, context_switches_count: 0, created_at: '', updated_at: '', synced: 0, sync_version: 1, ...over };
}
function note(id: string, clock: string, over: Partial<WorkbookNote> = {}): WorkbookNote {
  return { id, userId: 'u', noteTime: t(clock), dateLocal: DAY, body: `note ${id}`, source: 'manual', timeEntryId: null, projectId: null, createdAt: '', updatedAt: '', ...over };
}

describe('buildWorkbookDay', () => {
  test('a loose note sits after the gap and before the next session', () => {
    const day = buildWorkbookDay(DAY, [entry('a', '09:00:00', '10:00:00'), entry('b', '10:30:00', '11:00:00')], [], [note('n', '10:15:00')], null);
    expect(day.items.map((i) => (i.kind === 'block' ? `block ${i.block.id}` : i.kind === 'gap' ? `gap ${i.seconds}` : `note ${i.note.id}`))).toEqual(['block a', 'gap 1800', 'note n', 'block b']);
    expect(day.totals).toEqual({ trackedSeconds: 5400, idleSeconds: 0, breakSeconds: 0, sessions: 2, notes: 1 });
  });
  test.each([
    ['59 seconds apart: no gap', '10:00:59', 0],
    ['60 seconds apart: a gap', '10:01:00', 1],
  ])('%s', (_name, second, gaps) => {
    const day = buildWorkbookDay(DAY, [entry('a', '09:00:00', '10:00:00'), entry('b', second, '11:00:00')], [], [], null);
    expect(day.items.filter((i) => i.kind === 'gap')).toHaveLength(gaps);
  });
  test('a note in two overlapping sessions goes to the one it names, else the earlier', () => {
    const entries = [entry('a', '09:00:00', '11:00:00'), entry('b', '10:00:00', '12:00:00')];
    const day = buildWorkbookDay(DAY, entries, [], [note('named', '10:30:00', { timeEntryId: 'b' }), note('plain', '10:40:00')], null);
    expect(day.blocks.map((b) => [b.id, b.notes.map((n) => n.note.id)])).toEqual([
      ['a', ['plain']],
      ['b', ['named']],
    ]);
  });
  test('a finished break counts in Tracked and Break, not in Sessions', () => {
    const day = buildWorkbookDay(DAY, [entry('w', '09:00:00', '10:00:00'), entry('br', '10:00:00', '10:15:00', { entry_type: 'break', productive_time: 0, break_time: 900 })], [], [], null);
    expect(day.totals).toMatchObject({ trackedSeconds: 4500, breakSeconds: 900, sessions: 1 });
  });
  test('the live session replaces its open row; a placeholder id finds the one open entry', () => {
    const day = buildWorkbookDay(DAY, [entry('a', '09:00:00', '10:00:00'), entry('open-1', '10:30:00', null)], [], [note('n', '10:45:00')], { id: 'pending', projectId: 'p', entryType: 'work', startTime: t('10:30:00') });
    expect(day.liveBlockId).toBe('open-1');
    expect(day.blocks.map((b) => [b.id, b.isLive, b.notes.length])).toEqual([
      ['a', false, 0],
      ['open-1', true, 1],
    ]);
    expect(day.totals.sessions).toBe(2);
  });
  test('a note whose time does not parse is left out but still counted', () => {
    const day = buildWorkbookDay(DAY, [], [], [note('bad', '10:00:00', { noteTime: 'soon' })], null);
    expect(day.items).toEqual([]);
    expect(day.totals.notes).toBe(1);
  });
});

test('top applications: grouped by name, three at most, zero dropped', () => {
  const row = (name: string, productive: number, over: Partial<AppEntry> = {}) => ({ id: name, time_entry_id: 'a', app_name: name, productive_time: productive, idle_time: 0, break_time: 0, duration: 0, start_time: '', ...over }) as unknown as AppEntry;
  expect(topAppsOfEntry('a', [row('Code', 100), row('Code', 50, { icon_key: 'k' }), row('Slack', 200), row('Figma', 120), row('Mail', 10), row('Idle', 0), row('Other', 999, { time_entry_id: 'b' })])).toEqual([
    { name: 'Slack', iconKey: null, seconds: 200 },
    { name: 'Code', iconKey: 'k', seconds: 150 },
    { name: 'Figma', iconKey: null, seconds: 120 },
  ]);
});

describe('timesheet', () => {
  const entries = [entry('a', '09:00:00', '10:00:00', { project_id: 'p1' })];
  const notes = [note('c1', '09:20:00', { source: 'check_in', body: 'Drafted, then reviewed' }), note('c2', '09:50:00', { projectId: 'p2', body: '=SUM(A1)' }), note('loose', '11:00:00')];
  const day = buildWorkbookDay(DAY, entries, [], notes, null);
  const rows = buildTimesheetRows(day);
  test('each note closes the stretch since the previous one of its session', () => {
    expect(rows.map((r) => [r.noteId, r.periodSeconds, r.projectId, r.blockId])).toEqual([
      ['c1', 1200, 'p1', 'a'],
      ['c2', 1800, 'p2', 'a'],
      ['loose', null, null, null],
    ]);
  });
  test('the CSV: BOM, header, guarded and quoted cells, a final line feed', () => {
    const names: Record<string, string> = { p1: '=SUM(A1)', p2: 'Website' };
    const text = timesheetCsv(DAY, rows, (id) => names[id] ?? null);
    expect(text.startsWith('\uFEFFdate,time,period_start,period_end,period_minutes_in_session,project,source,note,note_time_utc\n')).toBe(true);
    expect(text.endsWith('\n')).toBe(true);
    const parsed = parse(text.slice(1), { columns: true }) as Record<string, string>[];
    expect(parsed.map((r) => [r.time, r.period_start, r.period_end, r.period_minutes_in_session, r.project, r.source, r.note])).toEqual([
      ['09:20', '09:00', '09:20', '20', "'=SUM(A1)", 'check_in', 'Drafted, then reviewed'],
      ['09:50', '09:20', '09:50', '30', 'Website', 'manual', "'=SUM(A1)"],
      ['11:00', '', '', '', '', 'manual', 'note loose'],
    ]);
    expect(text).toContain(',"Drafted, then reviewed",');
  });
});

describe('note times', () => {
  const now = Date.parse(t('10:00:30'));
  test.each([
    ['10:01 is accepted at 10:00:30', '10:01', true, ''],
    ['10:02 has not happened yet', '10:02', false, "That time hasn't happened yet."],
    ['a malformed time', '1:5', false, 'Pick a valid time.'],
  ])('%s', (_name, time, ok, error) => {
    const got = checkNoteTime(DAY, time, now);
    expect(got.ok).toBe(ok);
    if (!got.ok) expect(got.error).toBe(error);
  });
  test('a time in the hour the clocks skip is refused, not moved', () => {
    expect(noteInstant('2026-03-29', '02:30')).toBeNull();
    expect(checkNoteTime('2026-03-29', '02:30', Date.parse('2026-03-30T00:00:00Z'))).toEqual({ ok: false, error: 'Pick a valid time.' });
    expect(new Date(noteInstant('2026-03-29', '03:30') as number).toISOString()).toBe('2026-03-29T01:30:00.000Z');
    expect(new Date(noteInstant('2026-10-25', '10:15') as number).toISOString()).toBe('2026-10-25T09:15:00.000Z');
  });
  test('the default time: now on today, the end of the last session, else noon', () => {
    const day = buildWorkbookDay(DAY, [entry('a', '09:00:00', '10:40:00')], [], [], null);
    expect(defaultNoteTime(DAY, DAY, now, day)).toBe('10:00');
    expect(defaultNoteTime(DAY, '2026-03-05', now, day)).toBe('10:40');
    expect(defaultNoteTime(DAY, '2026-03-05', now, buildWorkbookDay(DAY, [], [], [], null))).toBe('12:00');
  });
});

test.each([
  [7200, '2h 0m'],
  [7500, '2h 5m'],
  [300, '5m'],
  [45, '45s'],
  [-3, '0s'],
])('formatSeconds(%i) = %s', (s, want) => expect(formatSeconds(s)).toBe(want));

describe('note length', () => {
  test.each([
    ['2,000 letters are kept whole', 'a'.repeat(2000), ''],
    ['2,000 emoji count as 2,000 characters', '😀'.repeat(2000), ''],
    ['blanks around the text do not count', `  ${'b'.repeat(2000)}\n`, ''],
    ['6,737 characters are refused with their length, not cut to 2,000', 'c'.repeat(6737), 'This note has 6,737 characters; a note keeps at most 2,000. Shorten it to save.'],
    ['one over is refused', 'd'.repeat(2001), 'This note has 2,001 characters; a note keeps at most 2,000. Shorten it to save.'],
  ])('%s', (_name, body, problem) => expect(noteBodyProblem(body)).toBe(problem));
  test('counts code points', () => expect(noteLength('😀é')).toBe(2));
});
