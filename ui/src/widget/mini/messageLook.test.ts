import { describe, expect, it } from 'vitest';
import { messageLook, orderedButtons, secondLine } from './messageLook';

describe('message looks', () => {
  it.each([
    ['goal-halfway without buttons', { moment: 'goal-halfway' as const, actions: [], text: '' }, { kind: 'chip', icon: 'target', tone: 'productive' }],
    ['goal-reached without buttons', { moment: 'goal-reached' as const, actions: [], text: '' }, { kind: 'card', badge: 'Goal' }],
    ['no moment, no buttons', { actions: [], text: '' }, { kind: 'chip', icon: 'flame' }],
    ['a dropped idle line', { moment: 'idle-return-offer' as const, actions: [], text: 'Dropped 6m.' }, { kind: 'chip', tone: 'accent' }],
    ['a check-in with buttons', { moment: 'check-in' as const, actions: [{ id: 'checkin-skip', label: 'Skip' }], text: '' }, { kind: 'checkin', badge: 'Check-in' }],
    ['a moment without a badge', { moment: 'session-hour' as const, actions: [{ id: 'x', label: 'X' }], text: '' }, { kind: 'card', badge: 'Vantory' }],
  ])('%s', (_n, m, expected) => expect(messageLook(m, true)).toMatchObject(expected));
  it('places Pin note last and calls it Note', () => {
    const got = orderedButtons([{ id: 'checkin-skip', label: 'Skip' }, { id: 'checkin-switch', label: 'Switch' }, { id: 'checkin-note', label: 'Pin note', tone: 'primary' }]);
    expect(got.map((b) => [b.label, b.primary])).toEqual([['Skip', false], ['Switch', false], ['Note', true]]);
  });
  it.each([
    ['Client website', 'Switch'],
    ['Design', 'Switch to Design'],
    ['Designin…', 'Switch'],
    ['Ceramics9', 'Switch to Ceramics9'],
    ['Ceramics10', 'Switch'],
    ['🔥🏺🎨🧪🔥🏺🎨🧪🔥', 'Switch to 🔥🏺🎨🧪🔥🏺🎨🧪🔥'],
    ['🔥🏺🎨🧪🔥🏺🎨🧪🔥🏺', 'Switch'],
    ['陶芸𠮷スタジオ', 'Switch to 陶芸𠮷スタジオ'],
    ['👩‍👩‍👧 Home', 'Switch to 👩‍👩‍👧 Home'],
  ])('a suggestion for %s reads %s', (project, label) => {
    expect(orderedButtons([{ id: 'suggest-switch', label: 'Switch', tone: 'primary' }], project)[0].label).toBe(label);
  });
  it('writes the not-tracking line with the project', () => {
    expect(secondLine({ moment: 'not-tracking', text: '' }, { project: 'Design', idleMode: 'keep' })).toBe('Start picks up Design.');
    expect(secondLine({ moment: 'not-tracking', text: '' }, { project: 'your work', idleMode: 'keep' })).toBe('Start lights the candle.');
  });
});

describe('the menu', () => {
  const p = (i: number) => ({ id: `p${i}`, name: `P${i}`, status: 'active' }) as never;
  it('while tracking with 6 projects, the active one being the sixth: the first three and the active one', async () => {
    const { menuProjects } = await import('./menuProjects');
    expect(menuProjects([1, 2, 3, 4, 5, 6].map(p), true, 'p6').map((x: { id: string }) => x.id)).toEqual(['p1', 'p2', 'p3', 'p6']);
    expect(menuProjects([1, 2, 3, 4, 5, 6].map(p), false, null)).toHaveLength(5);
  });
});

// The pill writes today's total in whole minutes cut down, as the widget's clock does: 14m 59s is
// still 14m there while the Projects page rounds the same minutes to 15m.
describe("the pill's time", () => {
  it.each([
    [0, '0m'],
    [59, '0m'],
    [14 * 60 + 59, '14m'],
    [3_600, '1h 0m'],
    [2 * 3_600 + 5 * 60 + 30, '2h 5m'],
    [-5, '0m'],
    [Number.NaN, '0m'],
  ])('%d s: %s', async (seconds, text) => {
    const { pillTime } = await import('./menuProjects');
    expect(pillTime(seconds)).toBe(text);
  });
});

// The dot tells the state at a glance: an idle spell shows even while the name and the time stay.
describe("the pill's dot", () => {
  it.each([
    ['active', { tracking: true, onBreak: false, activityStatus: 'active' }, '#3a6'],
    ['idle past the threshold', { tracking: true, onBreak: false, activityStatus: 'idle' }, 'var(--mini-idle)'],
    ['away after a longer spell', { tracking: true, onBreak: false, activityStatus: 'away' }, 'var(--mini-idle)'],
    ['on a break, idle or not', { tracking: true, onBreak: true, activityStatus: 'idle' }, 'var(--mini-break)'],
    ['not tracking', { tracking: false, onBreak: false, activityStatus: 'away' }, 'var(--mini-muted)'],
  ])('%s', async (_name, state, colour) => {
    const { pillDotColour } = await import('./menuProjects');
    expect(pillDotColour({ ...state, projectColour: '#3a6' })).toBe(colour);
  });
});
