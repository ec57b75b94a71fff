import { describe, expect, it } from 'vitest';
import { latestCheckIn, minutesLabel, noteSlices, sliceText, sessionLabel } from './noteSlices';
import type { NoteSpan } from './noteSpans';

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

  it('session labels', () => {
    expect(sessionLabel({ described: 'Wrote tests', entryType: 'work' })).toEqual({ text: 'Wrote tests', noted: true });
    expect(sessionLabel({ described: null, note: ' n ', entryType: 'work' })).toEqual({ text: 'n', noted: true });
    expect(sessionLabel({ described: null, entryType: 'break' })).toEqual({ text: 'Break', noted: true });
    expect(sessionLabel({ described: null, entryType: 'work' })).toEqual({ text: 'No note', noted: false });
  });
});
