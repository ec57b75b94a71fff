import { describe, expect, it } from 'vitest';
import type { AppEntry } from '../data/records';
import { instantAtClockMinutes } from '../services/clockMinutes';
import { rec } from '../../dashboard/pages/testRecords';
import { countedValue, countUpProgress } from '../../dashboard/pages/shared/useCountUp';
import { heroClock } from '../../dashboard/pages/home/homeModel';
import { appsFromRows, buildDayTimeline } from './dayTimeline';
import { placeHoverCard } from './hoverCardPlace';
import { noteLines, slotNoteLines } from './noteLines';
import type { NoteSpan } from './noteSpans';

const at = (day: string, h: number, m = 0) => instantAtClockMinutes(day, h * 60 + m);
const row = (entry: string, app: string, from: number, to: number, productive: number): AppEntry => ({
  id: `${app}${from}`,
  user_id: 'u',
  time_entry_id: entry,
  app_name: app,
  start_time: new Date(from).toISOString(),
  end_time: new Date(to).toISOString(),
  duration: (to - from) / 1000,
  productive_time: productive,
  idle_time: (to - from) / 1000 - productive,
  break_time: 0,
});

describe.each(['2026-03-04', '2026-03-29', '2026-10-25'])('raw app rows on %s', (day) => {
  it('a slot of 60 active minutes whose rows claim 90 shows app minutes scaled to 60', () => {
    const r = rec(day, '10:00', 60, { id: 'e1' });
    const rows = [row('e1', 'Code', at(day, 10), at(day, 11), 3600), row('e1', 'Slack', at(day, 10), at(day, 10, 30), 1800)];
    const model = buildDayTimeline({ records: [r], rows, day, nowMs: at(day, 23) });
    const total = model.slots[0].apps.reduce((s, a) => s + a.minutes, 0);
    expect(total).toBeCloseTo(60, 6);
    expect(model.slots[0].apps.map((a) => a.id)).toEqual(['vscode', 'slack']);
    expect(model.slots[0].title).toBe('Code');
  });

  it('a row counts only by its part inside the slot, and rows of other entries not at all', () => {
    const apps = appsFromRows([row('e1', 'Code', at(day, 9, 30), at(day, 10, 30), 3600), row('e2', 'Slack', at(day, 10), at(day, 11), 3600)], ['e1'], at(day, 10), at(day, 11), 60, 60);
    expect(apps).toHaveLength(1);
    expect(apps[0]).toMatchObject({ id: 'vscode', minutes: 30, tracked: 30 });
  });
});

describe('note lines of a card', () => {
  const day = '2026-03-29';
  const span = (id: string, from: number, to: number, text: string, kind: 'check_in' | 'manual' = 'check_in'): NoteSpan => ({
    note: { id, text },
    id,
    kind,
    atMs: to,
    homeId: 'e1',
    projectId: null,
    startMs: from,
    endMs: to,
    bound: 'previous-check-in',
  });
  it('check-ins of the same words within a minute are one line; a manual note is its own', () => {
    const lines = noteLines([span('a', at(day, 10), at(day, 10, 20), 'Deep work'), span('b', at(day, 10, 20), at(day, 10, 40), ' deep  WORK'), span('c', at(day, 10, 30), at(day, 10, 30), 'Call Bo', 'manual')]);
    expect(lines.map((l) => [l.text, l.endMs])).toEqual([
      ['Deep work', at(day, 10, 40)],
      ['Call Bo', at(day, 10, 30)],
    ]);
  });

  it('the describing note is taken out, and the card says which part it covers', () => {
    const r = slotNoteLines({ notes: [span('a', at(day, 10), at(day, 10, 20), 'Deep work')], description: 'Deep work', startMs: at(day, 10), endMs: at(day, 11) });
    expect(r.lines).toEqual([]);
    expect(r.partial).toEqual({ startMs: at(day, 10), endMs: at(day, 10, 20) });
  });
});

describe('the hover card', () => {
  const viewport = { width: 1000, height: 800 };
  const size = { width: 200, height: 100 };
  it.each([
    ['centred on the pointer, 16 px below', { left: 100, top: 300, right: 500, bottom: 340 }, 300, null, { left: 200, top: 356 }],
    ['held 4 px inside the anchor', { left: 100, top: 300, right: 500, bottom: 340 }, 50, null, { left: 12, top: 356 }],
    ['the anchor centre without a pointer', { left: 400, top: 300, right: 600, bottom: 340 }, null, null, { left: 400, top: 356 }],
    ['kept 12 px inside the page card', { left: 100, top: 300, right: 500, bottom: 340 }, 560, { left: 50, top: 0, right: 600, bottom: 800 }, { left: 388, top: 356 }],
    ['above when the bottom is near', { left: 100, top: 650, right: 500, bottom: 690 }, 300, null, { left: 200, top: 524 }],
    ['inside the window when it fits neither way', { left: 100, top: 100, right: 500, bottom: 750 }, 300, null, { left: 200, top: 688 }],
  ] as const)('%s', (_name, anchor, x, bounds, expected) => expect(placeHoverCard(anchor, x, size, bounds, viewport)).toEqual(expected));
});

describe('the count-up', () => {
  it.each([
    [0, 0],
    [450, 0.875],
    [900, 1],
    [2000, 1],
  ])('at %s ms the progress is %s', (t, p) => expect(countUpProgress(t, 900)).toBeCloseTo(p, 6));

  it('hours and minutes count together; the seconds are always the real ones', () => {
    expect(heroClock(2 * 3600 + 30 * 60 + 7, 0.5)).toBe('1h 15m 07s');
    expect(heroClock(2 * 3600 + 30 * 60 + 7)).toBe('2h 30m 07s');
    expect(countedValue(37, 0.5)).toBe(19);
  });
});
