import { describe, expect, it } from 'vitest';
import type { SessionRecord } from '../data/sessionRecord';
import {
  assignLanes,
  clusterShortSessions,
  dropShortSessions,
  findGaps,
  gapsBetween,
  groupShortSessions,
  longGaps,
  longSpans,
  mergeShortSegments,
  mergeShortSlices,
  recordSegments,
  splitShortSessions,
  splitVisibleSessions,
  topApps,
  type Segment,
} from './geometry';
import { attachNotesToSessions, notesInSpan, notesInWindow } from './noteSpans';
import { blockDetails, sessionDetail } from './sessionDetail';
import { sessionRecord } from '../../testing/sessionRecords';

const M = 60_000;
const T0 = Date.parse('2026-03-04T08:00:00.000Z'); // 09:00 in Berlin

const rec = (id: string, startMin: number, endMin: number, over: Partial<SessionRecord> = {}): SessionRecord =>
  sessionRecord({ id, projectId: 'p', title: id, start: '', end: '', startMs: T0 + startMin * M, endMs: T0 + endMin * M, duration: endMin - startMin, active: endMin - startMin, ...over });

const note = (id: string, atMin: number, over: Record<string, unknown> = {}) => ({
  id,
  noteTime: new Date(T0 + atMin * M).toISOString(),
  source: 'check_in',
  text: id,
  ...over,
});

describe('note spans', () => {
  it('a check-in 10 minutes into a session spans back to its start', () => {
    const [span] = attachNotesToSessions([note('c', 70)], [rec('s', 60, 120)], { checkInIntervalMin: 15 });
    expect([span.startMs, span.endMs, span.bound, span.homeId]).toEqual([T0 + 60 * M, T0 + 70 * M, 'session-start', 's']);
  });

  it('reaches into an earlier session of the day to cover the interval', () => {
    const records = [rec('early', 0, 40), rec('s', 60, 120)];
    const [span] = attachNotesToSessions([note('c', 70)], records, { checkInIntervalMin: 15 });
    expect([span.startMs, span.bound, span.reachIds]).toEqual([T0 + 35 * M, 'interval', ['early']]);
  });

  it('a previous check-in of the same session bounds the next', () => {
    const spans = attachNotesToSessions([note('a', 5), note('b', 12)], [rec('s', 0, 60)], { checkInIntervalMin: 15 });
    expect(spans.map((s) => [s.id, (s.startMs - T0) / M, s.bound])).toEqual([
      ['a', 0, 'session-start'],
      ['b', 5, 'previous-check-in'],
    ]);
  });

  it('a manual note outside every session is a point with no home', () => {
    const [span] = attachNotesToSessions([note('m', 200, { source: 'note' })], [rec('s', 0, 60)]);
    expect([span.kind, span.homeId, span.startMs, span.endMs, span.bound]).toEqual(['manual', null, T0 + 200 * M, T0 + 200 * M, 'point']);
  });

  it.each([
    [0, 15],
    ['x', 15],
    [2, 5],
    [999, 240],
    [29.6, 30],
  ])('the check-in interval %j reads as %d minutes', (value, minutes) => {
    const [span] = attachNotesToSessions([note('c', 300)], [], { checkInIntervalMin: value });
    expect((span.endMs - span.startMs) / M).toBe(minutes);
  });

  it('notes in a window keep reached spans of other sessions, marked', () => {
    const spans = attachNotesToSessions([note('c', 70)], [rec('early', 0, 40), rec('s', 60, 120)], { checkInIntervalMin: 15 });
    const early = notesInWindow(spans, T0, T0 + 40 * M, { homeIds: 'early' });
    expect(early.map((s) => [s.id, s.reached])).toEqual([['c', true]]);
    expect(notesInSpan).toBe(notesInWindow);
    expect(notesInWindow(spans, T0 + 200 * M, T0 + 300 * M)).toEqual([]);
  });
});

describe('session geometry', () => {
  it('hides finished sessions shorter than a minute, never live ones', () => {
    const { visible, hidden } = splitVisibleSessions([rec('a', 0, 0.5), rec('b', 0, 0.5, { isLive: true }), rec('c', 0, 2)]);
    expect([visible.map((r) => r.id), hidden.map((r) => r.id)]).toEqual([['b', 'c'], ['a']]);
  });

  it('four 2-minute sessions 5 minutes apart group; one 15 minutes later starts a new run', () => {
    const records = [rec('a', 0, 2), rec('b', 7, 9), rec('c', 14, 16), rec('d', 21, 23), rec('e', 38, 40), rec('f', 41, 43)];
    const items = groupShortSessions(records);
    expect(items.map((i) => [i.kind, i.key, i.kind === 'group' ? i.count : 1])).toEqual([
      ['group', 'group:a', 4],
      ['group', 'group:e', 2],
    ]);
    expect(clusterShortSessions).toBe(groupShortSessions);
  });

  it('two overlapping items take lanes 0 and 1 of 2; a later one lane 0 of 1', () => {
    const lanes = assignLanes([rec('a', 0, 30), rec('b', 10, 40), rec('c', 50, 60)]);
    expect(lanes.map((l) => [l.lane, l.lanes])).toEqual([
      [0, 2],
      [1, 2],
      [0, 1],
    ]);
  });

  it('cuts a finished record whose segments run past its end', () => {
    const r = rec('a', 0, 30, {
      segments: [
        { type: 'active', start: 540, minutes: 20 },
        { type: 'idle', start: 560, minutes: 20 },
        { type: 'break', start: 580, minutes: 5 },
      ],
    });
    expect(recordSegments(r).map((s) => [s.type, (s.startMs - T0) / M, (s.endMs - T0) / M])).toEqual([
      ['active', 0, 20],
      ['idle', 20, 30],
    ]);
  });

  it('extends the last segment of a live record to now', () => {
    const r = rec('a', 0, 10, { isLive: true, segments: [{ type: 'active', start: 540, minutes: 10 }] });
    expect(recordSegments(r, { nowMs: T0 + 25 * M })[0].endMs).toBe(T0 + 25 * M);
  });

  it('merges a 30-second idle segment between two active ones into one active segment', () => {
    const seg = (type: Segment['type'], a: number, b: number): Segment => ({ type, startMs: T0 + a * 1000, endMs: T0 + b * 1000, recordId: 'r' });
    const merged = mergeShortSegments([seg('active', 0, 300), seg('idle', 300, 330), seg('active', 330, 900)]);
    expect(merged).toHaveLength(1);
    expect(merged[0].type).toBe('active');
    expect([merged[0].startMs, merged[0].endMs]).toEqual([T0, T0 + 900_000]);
    expect(merged[0].split).toEqual({ active: 870_000, idle: 30_000, break: 0 });
    expect(merged[0].members).toHaveLength(3);
  });

  it('does not merge across records or past the join gap', () => {
    const merged = mergeShortSegments([
      { type: 'active', startMs: 0, endMs: 30_000, recordId: 'a' },
      { type: 'idle', startMs: 30_000, endMs: 600_000, recordId: 'b' },
      { type: 'active', startMs: 900_000, endMs: 930_000, recordId: 'b' },
    ]);
    expect(merged.map((s) => s.type)).toEqual(['active', 'idle', 'active']);
  });

  it('finds gaps and long spans', () => {
    const spans = [
      { startMs: 0, endMs: 10 },
      { startMs: 5, endMs: 20 },
      { startMs: 30, endMs: 200_000 },
    ];
    expect(findGaps(spans)).toEqual([{ startMs: 20, endMs: 30 }]);
    expect(longSpans(spans)).toEqual([{ startMs: 30, endMs: 200_000 }]);
  });

  it('top apps show three and count the rest', () => {
    const apps = ['a', 'b', 'c', 'd', 'e'].map((name, i) => ({ id: name, name, minutes: i, tracked: 1 }));
    const top = topApps(apps);
    expect([top.shown.map((a) => a.name), top.more, top.label, top.total]).toEqual([['e', 'd', 'c'], 2, '+2', 5]);
  });

  it('details of a group sum its members and name its count', () => {
    const [group] = groupShortSessions([rec('a', 0, 2, { idle: 1 }), rec('b', 5, 7)]);
    const d = sessionDetail(group, null, []);
    expect([d.title, d.active, d.idle, d.projectId, d.isLive]).toEqual(['2 short sessions', 4, 1, 'p', false]);
    expect(blockDetails).toBe(sessionDetail);
  });

  it('details of a session inside a range use its segments', () => {
    const r = rec('a', 0, 60, { segments: [{ type: 'active', start: 540, minutes: 30 }, { type: 'idle', start: 570, minutes: 30 }] });
    const d = sessionDetail(r, null, [], { range: { startMs: T0 + 15 * M, endMs: T0 + 45 * M } });
    expect([d.active, d.idle]).toEqual([15, 15]);
  });
});

describe('the day timeline\'s names and the 1 ms tolerance', () => {
  it('the names are the one implementation', () => {
    expect([splitShortSessions, mergeShortSlices, gapsBetween, longGaps]).toEqual([splitVisibleSessions, mergeShortSegments, findGaps, longSpans]);
  });

  it.each([
    ['a session 1 ms short of a minute is still drawn', 59_999, false],
    ['one 2 ms short is hidden', 59_998, true],
    ['a minute is drawn', 60_000, false],
  ])('%s', (_name, ms, hidden) => {
    const r = rec('s', 0, ms / M);
    expect(splitShortSessions([r]).hidden.length === 1).toBe(hidden);
    expect(dropShortSessions([r]).length === 0).toBe(hidden);
  });

  it.each([
    [119_999, 1],
    [119_998, 0],
    [120_000, 1],
  ])('a gap of %d ms is long: %d', (ms, n) => {
    const gaps = gapsBetween([
      { startMs: 0, endMs: 1_000 },
      { startMs: 1_000 + ms, endMs: 2_000 + ms },
    ]);
    expect(longGaps(gaps)).toHaveLength(n);
  });

  it('a slice 1 ms short of the minimum is not folded into its neighbour', () => {
    const seg = (startMs: number, endMs: number, type: Segment['type']): Segment => ({ startMs, endMs, type, recordId: 'r' });
    const kept = mergeShortSlices([seg(0, 600_000, 'active'), seg(600_000, 659_999, 'idle')]);
    expect(kept.map((p) => p.type)).toEqual(['active', 'idle']);
    const folded = mergeShortSlices([seg(0, 600_000, 'active'), seg(600_000, 659_998, 'idle')]);
    expect(folded.map((p) => p.type)).toEqual(['active']);
  });
});
