import fc from 'fast-check';
import { describe, expect, test } from 'vitest';
import { drawRange, dragRange, fitPlanRange, moveRange, quickAddSlot, resizeEnd, timeBarRange, timeBarWindow, timeTextAt, minuteOf, plannedMinutesOfDay, type FitKind, type Range } from './planRange';

const r = (a: number, b: number): Range => ({ startMinute: a, endMinute: b });
const hm = (t: string) => Number(t.slice(0, 2)) * 60 + Number(t.slice(3));
const frame = { start: 540, end: 1080 };

describe('drawing to create', () => {
  test.each([
    ['a click at 10:07 gives 10:00–11:00', hm('10:07'), hm('10:07'), true, r(600, 660)],
    ['10:20 to 10:25 gives 10:15–10:30', hm('10:20'), hm('10:25'), false, r(615, 630)],
    ['drawn upwards the same', hm('10:25'), hm('10:20'), false, r(615, 630)],
    ['a short pull is at least 15 minutes', hm('10:15'), hm('10:16'), false, r(615, 630)],
    ['a click near the frame end keeps its hour', hm('17:40'), hm('17:40'), true, r(1020, 1080)],
    ['a pull past the end stops at it', hm('17:40'), hm('18:30'), false, r(1050, 1080)],
    ['above the frame starts at it', hm('08:20'), hm('09:40'), false, r(540, 585)],
  ])('%s', (_name, from, to, click, want) => {
    expect(drawRange(from, to, click, frame)).toEqual(want);
  });
});

describe('dragging an item', () => {
  test.each([
    ['move snaps to the nearest quarter', 'move', r(600, 660), 52, r(645, 705)],
    ['move stays inside the frame', 'move', r(600, 660), 900, r(1020, 1080)],
    ['move never before the frame start', 'move', r(600, 660), -200, r(540, 600)],
    ['resize the end', 'resize-end', r(600, 660), 37, r(600, 690)],
    ['resize the end keeps 15 minutes', 'resize-end', r(600, 660), -80, r(600, 615)],
    ['resize the start', 'resize-start', r(600, 660), -22, r(585, 660)],
    ['resize the start keeps 15 minutes', 'resize-start', r(600, 660), 80, r(645, 660)],
  ] as const)('%s', (_name, kind, origin, delta, want) => {
    expect(dragRange(kind, origin, delta, frame)).toEqual(want);
  });
});

describe('fitPlanRange', () => {
  const others = [r(540, 600), r(660, 720)];
  test.each([
    ['a free range is unchanged', 'create', r(600, 660), r(600, 660)],
    ['create inside an item starts at its end', 'create', r(570, 630), r(600, 630)],
    ['create inside an item runs to the next one', 'create', r(570, 690), r(600, 660)],
    ['nothing free', 'create', r(540, 600), null],
    ['move onto an item goes to the nearest gap long enough', 'move', r(675, 735), r(720, 780)],
    ['move into a gap too short for it goes elsewhere', 'move', r(590, 680), r(720, 810)],
    ['resize the end stops at the next item', 'resize-end', r(600, 700), r(600, 660)],
    ['resize the start stops at the item before', 'resize-start', r(580, 660), r(600, 660)],
    ['resize the end across a start before the range', 'resize-end', r(550, 580), null],
  ] as const)('%s', (_name, kind, range, want) => {
    expect(fitPlanRange(kind, range, others)).toEqual(want);
  });
  test('a long move takes the nearest of the open ends', () => {
    expect(fitPlanRange('move', r(0, 1000), [r(500, 1440), r(-500, 400)])).toEqual(r(1440, 2440));
  });
});

test.each([
  ['today at 14:05 beside 14:00–15:30 proposes 15:30–16:30', [r(840, 930)], hm('14:05'), r(930, 990)],
  ['another day starts at the frame start', [], null, r(540, 600)],
  ['a full day falls back to the last hour', [r(540, 1080)], null, r(1020, 1080)],
  ['late in the day the last hour', [], hm('17:50'), r(1020, 1080)],
])('quickAddSlot: %s', (_name, items, now, want) => {
  expect(quickAddSlot(items, frame, now)).toEqual(want);
});

test.each([
  [r(600, 660), { start: 420, end: 840 }],
  [r(0, 30), { start: 0, end: 360 }],
  [r(1400, 1440), { start: 1080, end: 1440 }],
])('the time bar window around %o', (range, want) => {
  expect(timeBarWindow(range)).toEqual(want);
});

test('time bar edges and moves', () => {
  const w = { start: 420, end: 840 };
  expect(timeBarRange('start', r(600, 660), 652, w)).toEqual(r(645, 660));
  expect(timeBarRange('end', r(600, 660), 601, w)).toEqual(r(600, 615));
  expect(timeBarRange('move', r(600, 660), 830, w, 10)).toEqual(r(780, 840));
});

test('time texts are clock minutes of the day, written in UTC with milliseconds', () => {
  const text = timeTextAt('2026-03-29', 615);
  expect(text).toMatch(/^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:00\.000Z$/);
  expect(minuteOf(text, '2026-03-29')).toBe(615);
  expect(minuteOf(timeTextAt('2026-03-30', 30), '2026-03-29')).toBe(1470);
  expect(plannedMinutesOfDay([{ startTime: timeTextAt('2026-03-29', 1410), endTime: timeTextAt('2026-03-30', 60) }], '2026-03-29')).toBe(30);
});

// After any run of edits no two items of a day overlap, and each is at least
// 15 minutes long on the 15-minute grid.
test('edits never make overlapping or off-grid items', () => {
  const edit = fc.record({
    kind: fc.constantFrom<FitKind>('create', 'move', 'resize-start', 'resize-end'),
    index: fc.nat(),
    from: fc.integer({ min: 480, max: 1140 }),
    to: fc.integer({ min: 480, max: 1140 }),
    delta: fc.integer({ min: -400, max: 400 }),
  });
  fc.assert(
    fc.property(fc.array(edit, { maxLength: 40 }), (edits) => {
      let items: Range[] = [];
      for (const e of edits) {
        if (e.kind === 'create' || items.length === 0) {
          const fitted = fitPlanRange('create', drawRange(e.from, e.to, Math.abs(e.from - e.to) < 4, frame), items);
          if (fitted) items = [...items, fitted];
          continue;
        }
        const at = e.index % items.length;
        const others = items.filter((_, i) => i !== at);
        const fitted = fitPlanRange(e.kind, dragRange(e.kind, items[at], e.delta, frame), others);
        if (fitted) items = items.map((it, i) => (i === at ? fitted : it));
      }
      const sorted = [...items].sort((a, b) => a.startMinute - b.startMinute);
      for (const it of sorted) {
        expect(it.endMinute - it.startMinute).toBeGreaterThanOrEqual(15);
        expect(it.startMinute % 15).toBe(0);
        expect(it.endMinute % 15).toBe(0);
      }
      for (let i = 1; i < sorted.length; i++) expect(sorted[i].startMinute).toBeGreaterThanOrEqual(sorted[i - 1].endMinute);
    }),
    { numRuns: 400 },
  );
});

test('moveRange and resizeEnd keep lengths and order', () => {
  expect(moveRange(r(600, 615), 60, frame)).toEqual(r(660, 675));
  expect(resizeEnd(r(600, 615), 0, frame)).toEqual(r(600, 615));
});

test('a block drawn at 10:00 on the day the clocks go forward is stored at 10:00 local', () => {
  expect(timeTextAt('2026-03-29', 600)).toBe('2026-03-29T08:00:00.000Z');
  expect(timeTextAt('2026-10-25', 600)).toBe('2026-10-25T09:00:00.000Z');
  expect(minuteOf('2026-10-25T09:00:00.000Z', '2026-10-25')).toBe(600);
});
