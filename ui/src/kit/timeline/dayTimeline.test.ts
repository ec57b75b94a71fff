import { describe, expect, it } from 'vitest';
import { instantAtClockMinutes } from '../services/clockMinutes';
import { rec } from '../../dashboard/pages/testRecords';
import { buildDayTimeline, timelineFrame } from './dayTimeline';
import type { NoteSpan } from './noteSpans';

const at = (day: string, clock: string) => {
  const [h, m, s = 0] = clock.split(':').map(Number);
  return instantAtClockMinutes(day, h * 60 + m) + s * 1000;
};

const checkIn = (entryId: string, day: string, from: string, to: string, text: string): NoteSpan => ({
  note: { id: `${from}-${text}`, text },
  id: `${from}-${text}`,
  kind: 'check_in',
  atMs: at(day, to),
  homeId: entryId,
  projectId: null,
  startMs: at(day, from),
  endMs: at(day, to),
  bound: 'previous-check-in',
});

describe('the frame of a day', () => {
  it.each([
    ['10:30 with nothing tracked', '10:30', 540, 1020, 9],
    ['20:00 with nothing tracked', '20:00', 1080, 1260, 4],
  ])('%s', (_name, now, start, end, ticks) => {
    const f = timelineFrame(null, null, at('2026-03-04', now), '2026-03-04');
    expect([f.start, f.end, f.ticks.length]).toEqual([start, end, ticks]);
  });

  it.each([['2026-03-04'], ['2026-03-29'], ['2026-10-25']])('a past day 08:10–12:40 seen at 23:59:59 on %s runs 08:00 to midnight with a trailing gap', (day) => {
    const r = rec(day, '08:10', 270);
    const model = buildDayTimeline({ records: [r], day, nowMs: at(day, '23:59:59') });
    expect([model.frame.start, model.frame.end]).toEqual([480, 1440]);
    expect(model.frame.ticks).toEqual([8, 10, 12, 14, 16, 18, 20, 22, 24]);
    expect(model.frame.startMs).toBe(at(day, '08:00'));
    const trailing = model.gaps.find((g) => g.trailing);
    expect(trailing && [trailing.startMs, trailing.endMs]).toEqual([at(day, '12:40'), at(day, '23:59:59')]);
  });
});

describe('slots', () => {
  it('check-in notes with the same words join into one slot and the rest is a slot without note', () => {
    const day = '2026-03-04';
    const r = rec(day, '10:00', 60, { id: 'e1' });
    const spans = [checkIn('e1', day, '10:00', '10:20', 'Drafting the plan'), checkIn('e1', day, '10:20', '10:45', '  drafting   THE plan ')];
    const model = buildDayTimeline({ records: [r], spans, day, nowMs: at(day, '13:00') });
    expect(model.slots.map((s) => [s.title, s.startMs, s.endMs, s.description !== null])).toEqual([
      ['Drafting the plan', at(day, '10:00'), at(day, '10:45'), true],
      ['Session', at(day, '10:45'), at(day, '11:00'), false],
    ]);
  });

  it('a finished 30-second session is not drawn', () => {
    const day = '2026-03-04';
    const model = buildDayTimeline({ records: [rec(day, '09:00', 0.5)], day, nowMs: at(day, '12:00') });
    expect(model.slots).toEqual([]);
  });

  it('a slot of 10 active and 50 idle minutes is an idle slot titled Idle', () => {
    const day = '2026-03-04';
    const model = buildDayTimeline({ records: [rec(day, '09:00', 60, { active: 10, appMinutes: [['code', 10]] })], day, nowMs: at(day, '12:00') });
    expect([model.slots[0].type, model.slots[0].title, model.slots[0].app]).toEqual(['idle', 'Idle', null]);
  });

  it.each([
    [119, 0],
    [121, 1],
  ])('a gap of %d seconds between slots gives %d drawn gaps', (seconds, gaps) => {
    const day = '2026-03-04';
    const a = rec(day, '09:00', 30);
    const b = { ...rec(day, '09:30', 30), startMs: a.endMs + seconds * 1000, endMs: a.endMs + seconds * 1000 + 30 * 60_000 };
    const model = buildDayTimeline({ records: [a, b], day, nowMs: b.endMs + 60_000 });
    expect(model.gaps.filter((g) => !g.trailing)).toHaveLength(gaps);
  });

  it.each([['2026-03-29'], ['2026-10-25']])('on %s a 10:00 session starts at the 10:00 tick', (day) => {
    const model = buildDayTimeline({ records: [rec(day, '10:00', 60)], day, nowMs: at(day, '12:00') });
    expect(model.slots[0].startMs).toBe(at(day, '10:00'));
    expect(model.frame.start).toBe(600);
  });
});
