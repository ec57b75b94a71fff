import { describe, expect, test } from 'vitest';
import { sessionRecord as makeRecord } from '../../testing/sessionRecords';
import { gridFrame, hintTop, layoutSessions, noteLines, sizeClass, squeezeLane } from './gridLayout';
import { blockIconSize, fitLines } from './SessionBlocks';
import { workWindowForDay } from '../../kit/services/workWindow';

const at = (day: string, clock: string) => new Date(`${day}T${clock}:00`).getTime();

describe('gridFrame', () => {
  test.each([
    ['sessions 10:00–11:00 inside a 09:00–17:00 window', [{ startMinute: 600, wallMinutes: 60 }], [{ startMinutes: 540, endMinutes: 1020 }], { startHour: 9, endHour: 18, span: 540, height: 608 }],
    ['22:30–23:50 with no window keeps the default', [{ startMinute: 1350, wallMinutes: 80 }], [], { startHour: 9, endHour: 24, span: 900, height: 1013 }],
    ['an early start widens down to it', [{ startMinute: 380, wallMinutes: 30 }], [], { startHour: 6, endHour: 17, span: 660, height: 743 }],
    ['nothing drawn: the default nine hours', [], [], { startHour: 9, endHour: 18, span: 540, height: 608 }],
    ['a late window keeps nine hours within the day', [], [{ startMinutes: 1200, endMinutes: 1440 }], { startHour: 15, endHour: 24, span: 540, height: 608 }],
  ])('%s', (_name, items, windows, want) => {
    expect(gridFrame(items, windows)).toEqual(want);
  });
});

test.each([
  [30, false, 'slim'],
  [48, false, 'short'],
  [72, false, 'medium'],
  [98, false, 'tall'],
  [44, true, 'short'],
  [89, true, 'medium'],
  [90, true, 'tall'],
])('a %i px block in %s week view is %s', (height, week, want) => {
  expect(sizeClass(height, week)).toBe(want);
});

test.each([
  [97, false, 0],
  [136, false, 2],
  [120, true, 1],
])('note lines of a %i px block (week %s): %i', (height, week, want) => {
  expect(noteLines(height, week)).toBe(want);
});

describe('layoutSessions', () => {
  const day = '2026-12-14';
  const frame = gridFrame([], []);
  const session = (id: string, from: string, to: string) => makeRecord({ id, date: day, startMs: at(day, from), endMs: at(day, to), duration: (at(day, to) - at(day, from)) / 60_000 });

  test('a 6-minute session is drawn at least 28 px high', () => {
    const [b] = layoutSessions([session('a', '10:00', '10:06')], frame, day, false);
    expect(b.height).toBe(28);
  });
  test('four 2-minute sessions 3 minutes apart fold into one group; a lone one stays', () => {
    const run = ['10:00', '10:05', '10:10', '10:15'].map((t, i) => session(`s${i}`, t, `10:${String(Number(t.slice(3)) + 2).padStart(2, '0')}`));
    const blocks = layoutSessions([...run, session('lone', '14:00', '14:02')], frame, day, false);
    expect(blocks.map((b) => [b.kind, b.kind === 'group' ? b.count : b.key])).toEqual([
      ['group', 4],
      ['session', 'lone'],
    ]);
  });
  test('overlapping sessions side by side; a later one takes the full width again', () => {
    const blocks = layoutSessions([session('a', '10:00', '11:00'), session('b', '10:30', '11:30'), session('c', '12:00', '13:00')], frame, day, false);
    expect(blocks.map((b) => [b.key, b.lane, b.lanes])).toEqual([
      ['a', 0, 2],
      ['b', 1, 2],
      ['c', 0, 1],
    ]);
  });
  // A run of sessions a few minutes long, each too short for its 28 px, one
  // after another: no block may be drawn over another, each at least 10 px.
  test.each([
    ['four in a row near the top of the day', ['09:02', '09:09'], ['09:10', '09:17'], ['09:17', '09:23'], ['09:24', '09:45']],
    ['four in a row in the afternoon', ['15:57', '16:04'], ['16:05', '16:12'], ['16:12', '16:18'], ['16:19', '16:40']],
    ['four in a row at the foot of the frame', ['17:32', '17:39'], ['17:40', '17:47'], ['17:47', '17:53'], ['17:54', '18:00']],
    ['six of six minutes back to back', ['11:00', '11:06'], ['11:06', '11:12'], ['11:12', '11:18'], ['11:18', '11:24'], ['11:24', '11:30'], ['11:30', '11:36']],
  ])('%s: every block seen, none over another', (_name, ...spans) => {
    const blocks = layoutSessions(spans.map(([from, to], i) => session(`s${i}`, from, to)), frame, day, false);
    expect(blocks.map((b) => b.key)).toEqual(spans.map((_s, i) => `s${i}`));
    const drawn = [...blocks].sort((a, b) => a.top - b.top);
    for (const [i, b] of drawn.entries()) {
      expect(b.height).toBeGreaterThanOrEqual(10);
      expect(b.top).toBeGreaterThanOrEqual(0);
      expect(b.top + b.height).toBeLessThanOrEqual(frame.height);
      if (i > 0) expect(b.top).toBeGreaterThanOrEqual(drawn[i - 1].top + drawn[i - 1].height + 4);
    }
  });
  test('blocks are placed on the clock minutes of their day', () => {
    const [b] = layoutSessions([session('a', '10:00', '11:00')], frame, day, false);
    expect(b.top).toBeCloseTo((60 * 608) / 540, 5);
  });
});

test('squeezeLane pushes a block up and squeezes it above the next one', () => {
  const out = squeezeLane([
    { key: 'a', lane: 0, lanes: 1, top: 100, height: 40 },
    { key: 'b', lane: 0, lanes: 1, top: 120, height: 28 },
  ]);
  expect(out.map((b) => [b.top, b.height])).toEqual([
    [76, 40],
    [120, 28],
  ]);
});

test('squeezeLane moves the next block down where the room above is taken, and keeps the run inside its limit', () => {
  const out = squeezeLane([
    { key: 'a', lane: 0, lanes: 1, top: 0, height: 28 },
    { key: 'b', lane: 0, lanes: 1, top: 9, height: 28 },
    { key: 'c', lane: 0, lanes: 1, top: 17, height: 28 },
  ]);
  expect(out.map((b) => [b.top, b.height])).toEqual([
    [0, 10],
    [14, 10],
    [28, 28],
  ]);
  const held = squeezeLane(
    [
      { key: 'a', lane: 0, lanes: 1, top: 50, height: 28 },
      { key: 'b', lane: 0, lanes: 1, top: 56, height: 28 },
      { key: 'c', lane: 0, lanes: 1, top: 62, height: 28 },
    ],
    90,
  );
  expect(held.map((b) => [b.top, b.height])).toEqual([
    [16, 28],
    [48, 10],
    [62, 28],
  ]);
});

test.each([
  ['an empty day: at the top', [], 608, 8],
  ['a session well below the top leaves the top free', [{ top: 200, height: 40 }], 608, 8],
  ['a session at the top: below it', [{ top: 0, height: 107 }], 608, 115],
  ['sessions one under another at the top, too close for the hint between: below the run', [{ top: 0, height: 28 }, { top: 40, height: 28 }, { top: 100, height: 28 }], 608, 136],
  ['room between two sessions at the top: there', [{ top: 0, height: 28 }, { top: 90, height: 28 }], 608, 36],
  ['sessions over the whole day: none', [{ top: 0, height: 600 }], 608, null],
])('the plan hint, %s', (_name, blocks, height, want) => {
  expect(hintTop(blocks, height)).toBe(want);
});

describe('workWindowForDay', () => {
  const schedule = { monday: { enabled: true, start: '09:00', end: '17:30' }, tuesday: { enabled: true, start: '8:00 am', end: '4:30 PM' }, wednesday: { enabled: false, start: '09:00', end: '17:00' }, thursday: { enabled: true, start: '18:00', end: '00:00' }, friday: { enabled: true, start: 'soon', end: '17:00' } };
  test.each([
    ['2026-12-14', { startMinutes: 540, endMinutes: 1050 }],
    ['2026-12-15', { startMinutes: 480, endMinutes: 990 }],
    ['2026-12-16', null],
    ['2026-12-17', { startMinutes: 1080, endMinutes: 1440 }],
    ['2026-12-18', null],
    ['2026-12-19', null],
  ])('%s', (day, want) => expect(workWindowForDay(schedule, day)).toEqual(want));
  test('stored as JSON text, or unreadable', () => {
    expect(workWindowForDay(JSON.stringify(schedule), '2026-12-14')).toEqual({ startMinutes: 540, endMinutes: 1050 });
    expect(workWindowForDay('{', '2026-12-14')).toBeNull();
  });
});

describe('block contents', () => {
  test.each([
    ['slim', true, 14], ['short', true, 16], ['tall', true, 16],
    ['slim', false, 16], ['short', false, 18], ['medium', false, 20], ['tall', false, 20],
  ] as const)('a %s block in %s week view draws its icon at %d px', (size, week, px) => expect(blockIconSize(size, week)).toBe(px));

  test.each([
    [[1, 2, 3], 0, [], 0],
    [[1, 2, 3], 3, [1, 2, 3], 0],
    [[1, 2, 3], 2, [1], 2],
    [[1, 2, 3, 4, 5], 1, [], 5],
  ])('%j in %d note lines shows %j and %d more', (items, lines, shown, more) => expect(fitLines(items, lines)).toEqual({ shown, more }));
});
