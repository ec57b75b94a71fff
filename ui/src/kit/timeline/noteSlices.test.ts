import { describe, expect, it } from 'vitest';
import { decorateSessions, detailSlices, latestCheckIn, minutesLabel, noteSlices, sliceText, sessionLabel } from './noteSlices';
import type { SessionRecord } from '../data/sessionRecord';
import { noteLogRows, splitLegendParts } from './SessionFacts';
import { attachNotesToSessions, type NoteSpan } from './noteSpans';

const M = 60_000;
const T9 = Date.parse('2026-03-04T08:00:00.000Z');
const at = (min: number) => T9 + min * M;

const span = (id: string, a: number, b: number, over: Partial<NoteSpan> = {}): NoteSpan => ({
  note: { id, text: id },
  id,
  kind: 'check_in',
  atMs: at(b),
  homeId: 's',
  projectId: null,
  startMs: at(a),
  endMs: at(b),
  bound: 'session-start',
  ...over,
});

const shape = (slices: ReturnType<typeof noteSlices>) => slices.map((s) => [s.kind, (s.startMs - T9) / M, (s.endMs - T9) / M]);

describe('note slices', () => {
  it('two check-ins with a gap between them', () => {
    expect(shape(noteSlices([span('a', 0, 20), span('b', 40, 60)], at(0), at(60)))).toEqual([
      ['check_in', 0, 20],
      ['none', 20, 40],
      ['check_in', 40, 60],
    ]);
  });

  it('a manual note in the gap removes the gap and shows as a point', () => {
    const manual = span('m', 30, 30, { kind: 'manual' });
    expect(shape(noteSlices([span('a', 0, 20), span('b', 40, 60), manual], at(0), at(60)))).toEqual([
      ['check_in', 0, 20],
      ['manual', 30, 30],
      ['check_in', 40, 60],
    ]);
  });

  it.each([
    [50, [['check_in', 0, 50], ['open', 50, 60]]],
    [59, [['check_in', 0, 59]]],
  ])('a live session whose last check-in ended at minute %d', (end, expected) => {
    const slices = noteSlices([span('a', 0, end as number)], at(0), at(60), { live: true });
    expect(shape(slices)).toEqual(expected);
    if (slices.length > 1) expect(sliceText(slices[1])).toBe('In progress');
  });

  it('a reached check-in never becomes the label', () => {
    const spans = [span('own', 0, 10), span('other', 0, 20, { reached: true })];
    expect(latestCheckIn(spans)?.id).toBe('own');
    expect(latestCheckIn([span('blank', 0, 5, { note: { id: 'blank', text: '  ' } })])).toBeNull();
  });

  it.each([
    [20 / 60, '<1m'],
    [0, '0m'],
    [0.6, '1m'],
    [95, '1h 35m'],
  ])('minutesLabel(%d) = %s', (m, text) => expect(minutesLabel(m)).toBe(text));

  it.each([
    ['a describing check-in', { described: 'Wrote tests', describedId: 'c1', entryType: 'work' }, { text: 'Wrote tests', noted: true, id: 'c1' }],
    ['the entry\'s own note', { described: null, note: ' n ', entryType: 'work' }, { text: 'n', noted: true, id: null }],
    ['the latest note written in it', { described: null, entryType: 'work', notes: [span('m1', 5, 5, { kind: 'manual', note: { id: 'm1', text: ' first ' } }), span('m2', 9, 9, { kind: 'manual', note: { id: 'm2', text: 'second' } })] }, { text: 'second', noted: true, id: 'm2' }],
    ['not a note that only reaches in, nor a blank one', { described: null, entryType: 'work', notes: [span('r', 0, 9, { reached: true }), span('b', 9, 9, { kind: 'manual', note: { id: 'b', text: ' ' } })] }, { text: 'No note', noted: false, id: null }],
    ['a break', { described: null, entryType: 'break' }, { text: 'Break', noted: true, id: null }],
    ['nothing', { described: null, entryType: 'work' }, { text: 'No note', noted: false, id: null }],
  ])('a session labelled by %s', (_, session, label) => expect(sessionLabel(session)).toEqual(label));

  it('a note log keeps the first and last rows around a count of the rest', () => {
    const ten = Array.from({ length: 10 }, (_, i) => i);
    expect(noteLogRows(ten, 6)).toEqual([0, 1, 2, { more: 5 }, 8, 9]);
    expect(noteLogRows(ten.slice(0, 6), 6)).toEqual([0, 1, 2, 3, 4, 5]);
    expect(noteLogRows(ten, 1)).toEqual([0, { more: 9 }]);
    expect(noteLogRows(ten, 2)).toEqual([0, { more: 8 }, 9]);
  });

  it('a split legend names the parts that are there, with shares when asked', () => {
    expect(splitLegendParts({ active: 45, idle: 5, break: 0 })).toEqual(['45m active', '5m idle']);
    expect(splitLegendParts({ active: 30, idle: 0, break: 10 }, true)).toEqual(['30m active 75%', '10m break 25%']);
    expect(splitLegendParts({ active: 0, idle: 0, break: 0 })).toEqual([]);
  });

  it('a block\'s notes become slices: check-ins over their stretch, manual notes as points', () => {
    const slices = detailSlices({ notes: [span('c', 0, 20), span('m', 30, 30, { kind: 'manual' })] });
    expect(shape(slices)).toEqual([
      ['check_in', 0, 20],
      ['manual', 30, 30],
    ]);
    expect(slices.map((s) => s.key)).toEqual(['note:c', 'note:m']);
  });
});

describe('a session block and the notes written in it', () => {
  const record = (over: Partial<SessionRecord>): SessionRecord => ({
    id: 'r1', entryId: 'e1', date: '2026-03-04', projectId: 'p1', title: 'Atlas', start: '08:00', end: '08:10',
    startMs: at(0), endMs: at(10), duration: 10, active: 10, idle: 0, break: 0, apps: [], segments: [], entryType: 'work', isLive: false, ...over,
  });
  const note = (id: string, min: number, timeEntryId: string | null) => ({ id, text: `note ${id}`, noteTime: new Date(at(min)).toISOString(), source: 'manual', timeEntryId, projectId: 'p1' });
  const label = (r: SessionRecord, notes: ReturnType<typeof note>[]) => {
    const [s] = decorateSessions([r], () => undefined, attachNotesToSessions(notes, [r]), () => 0);
    return sessionLabel(s).text;
  };

  it.each([
    ['a running session, a note written after its record was read', record({ isLive: true }), [note('n', 12, 'e1')], 'note n'],
    ['a running session, a note written inside it', record({ isLive: true }), [note('n', 5, 'e1')], 'note n'],
    ['an ended session, a note written after it ended with no entry', record({}), [note('n', 12, null)], 'No note'],
    ['an ended session, a note written in it', record({}), [note('n', 5, 'e1')], 'note n'],
  ])('%s', (_, r, notes, text) => {
    expect(label(r, notes)).toBe(text);
  });
});
