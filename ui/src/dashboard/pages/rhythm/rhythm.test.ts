import { beforeEach, describe, expect, it } from 'vitest';
import { addDaysToKey } from '../../../kit/services/timeFormat';
import { setProjectsCache } from '../../../kit/data/viewModels';
import { rec } from '../testRecords';
import { planLine } from './RhythmCards';
import { onboardingPlan, planDaysText } from './onboardingPlan';
import { dayRhythm, isSplitDay, stretchesOf } from './rhythmDay';
import { rhythmFacts } from './rhythmFacts';
import { choosePattern, clockText } from './rhythmPatterns';
import { nextUnlock, remainingText, unlockProgress } from './unlockSchedule';
import { weekGlance } from './weekGlance';

const project = (id: string) => ({ id, name: id.toUpperCase(), color: '#112233', status: 'active', billing_method: 'none' });
beforeEach(() => setProjectsCache([project('a'), project('b'), project('c')]));

// An ordinary day and both daylight-saving days in Berlin (the suite runs in that zone).
const TODAYS = ['2026-03-04', '2026-03-29', '2026-10-25'];

const facts = (records: Parameters<typeof rhythmFacts>[0]['records'], today: string) => rhythmFacts({ records, today, trackedAll: [], projectName: (id) => id.toUpperCase() });

describe.each(TODAYS)('patterns, today %s', (today) => {
  const back = (n: number) => addDaysToKey(today, -n);

  it('work between 01:00 and 03:00 is Night Owl first, with Late Starter also (both capped at 1)', () => {
    const records = [0, 1, 2, 3, 4, 5].map((n) => rec(back(n), '01:00', 120));
    const f = facts(records, today);
    expect(f.medianStart).toBeGreaterThan(1440);
    const c = choosePattern(f);
    expect(c.main.id).toBe('night-owl');
    expect(c.main.margin).toBe(1);
    expect(c.also.map((p) => p.id)).toContain('late-starter');
    expect(c.also.find((p) => p.id === 'late-starter')?.margin).toBe(1);
  });

  it('four tracked days name nothing; five with no rule holding are "Your own rhythm" with enough days', () => {
    const spaced = (k: number) => Array.from({ length: k }, (_, i) => rec(back(i * 3), '12:00', 20));
    expect(choosePattern(facts(spaced(4), today))).toMatchObject({ main: { id: 'own' }, enoughDays: false });
    const five = choosePattern(facts(spaced(5), today));
    expect(five).toMatchObject({ main: { id: 'own', name: 'Your own rhythm' }, enoughDays: true, also: [] });
  });

  it('all work before noon is Morning Peaker (margin 1) over Early Riser (0.73), whose evidence gives the time', () => {
    const c = choosePattern(facts([0, 1, 2, 3, 4].map((n) => rec(back(n * 2), '06:32', 20)), today));
    expect(c.main).toMatchObject({ id: 'morning-peaker', margin: 1, evidence: '100% of your active time comes before 12:00.' });
    expect(c.also[0]).toMatchObject({ id: 'early-riser', margin: 0.733333, evidence: 'Your days usually begin around 06:30.' });
  });

  it('the week view bounds its hours on even hours and scales to the busiest hour', () => {
    const w = weekGlance([rec(back(1), '09:10', 50), rec(today, '09:00', 60)], today);
    expect(w.bounds).toEqual({ from: 8, to: 20 });
    expect(w.scaleMax).toBe(60);
    expect(w.cards.map((c) => c.isToday)).toEqual([false, false, false, false, false, false, true]);
    expect(w.lines[0]).toEqual({ icon: 'sunrise', text: 'Your days began between 09:00 and 09:10.' });
  });
});

describe('a day of stretches', () => {
  const day = '2026-03-29';
  const withSegments = (segments: { start: number; minutes: number; type: 'active' | 'idle' | 'break' }[]) =>
    rec(day, '09:00', segments.reduce((s, x) => s + x.minutes, 0), { segments, active: segments.filter((s) => s.type === 'active').reduce((s, x) => s + x.minutes, 0) });

  it.each([
    [4, 1],
    [5, 2],
  ])('a %s-minute idle gap gives %s stretch(es)', (gap, n) => {
    const r = withSegments([
      { start: 540, minutes: 30, type: 'active' },
      { start: 570, minutes: gap, type: 'idle' },
      { start: 570 + gap, minutes: 20, type: 'active' },
    ]);
    expect(stretchesOf([r])).toHaveLength(n);
  });

  it.each([
    ['09:00-11:00 and 14:00-17:00', [['09:00', 120], ['14:00', 180]], true],
    ['09:00-16:00 and 18:00-18:30', [['09:00', 420], ['18:00', 30]], false],
  ] as const)('%s: split %s', (_name, spans, split) => {
    expect(isSplitDay(spans.map(([at, m]) => rec(day, at, m)))).toBe(split);
  });

  it('the opener is the session with the earliest first active minute, named by its main app', () => {
    const d = dayRhythm(day, [rec(day, '10:00', 30, { projectId: 'b', appMinutes: [['slack', 30]] }), rec(day, '08:00', 30, { projectId: 'a', appMinutes: [['code', 20], ['firefox', 10]] })]);
    expect(d.opener).toEqual({ app: { id: 'code', name: 'code', iconKey: undefined }, projectId: 'a' });
    expect(d.projectChanges).toBe(1);
    expect(d.projects).toEqual(['a', 'b']);
  });
});

describe.each(TODAYS)('rhythm facts, today %s', (today) => {
  it('the ritual needs at least 3 openings even with only 4 tracked days', () => {
    const days = [0, 1, 2, 3].map((n) => addDaysToKey(today, -n));
    const two = facts(days.map((d, i) => rec(d, '09:00', 30, { appMinutes: [[i < 2 ? 'code' : `x${i}`, 30]] })), today);
    expect(two.ritual).toBeNull();
    const three = facts(days.map((d, i) => rec(d, '09:00', 30, { appMinutes: [[i < 3 ? 'code' : 'x', 30]] })), today);
    expect(three.ritual).toMatchObject({ kind: 'app', count: 3, days: 4 });
  });

  it('old history with fewer than five recent tracked days keeps the full window and names nothing', () => {
    const old = Array.from({ length: 10 }, (_, i) => addDaysToKey(today, -200 - i)).sort();
    const recent = [0, 1, 2].map((n) => rec(addDaysToKey(today, -n), '09:00', 30));
    const f = rhythmFacts({ records: recent, today, trackedAll: [...old, ...recent.map((r) => r.date).sort()] });
    expect(f.window.days).toHaveLength(28);
    expect(choosePattern(f)).toMatchObject({ main: { id: 'own' }, enoughDays: false });
  });

  it('the week names the app that opened at least two of its tracked days', () => {
    const days = [0, 1, 2].map((n) => addDaysToKey(today, -n));
    const w = weekGlance(days.map((d, i) => rec(d, '09:00', 30, { appMinutes: [[i < 2 ? 'code' : 'slack', 30]] })), today);
    expect(w.lines).toEqual([
      { icon: 'sunrise', text: 'Every tracked day began at 09:00.' },
      { icon: 'layers', text: 'code opened 2 of 3 tracked days.' },
    ]);
  });

  it('the peak needs three days and names the app with the most active time inside it', () => {
    const days = [0, 1, 2].map((n) => addDaysToKey(today, -n));
    const f = facts(days.map((d) => rec(d, '10:00', 60, { appMinutes: [['code', 40], ['slack', 20]] })), today);
    expect(f.peak).toMatchObject({ hour: 9, days: 3, app: { id: 'code' } });
    expect(facts(days.slice(0, 2).map((d) => rec(d, '10:00', 60)), today).peak).toBeNull();
  });
});

describe('the rhythm window', () => {
  it('starts at the first tracked day when it lies inside the 28 days', () => {
    const today = '2026-10-25';
    const f = rhythmFacts({ records: [], today, trackedAll: ['2026-10-20'] });
    expect(f.window).toMatchObject({ start: '2026-10-20', end: today, text: '20–25 Oct 2026' });
    expect(f.window.days).toHaveLength(6);
  });
});

describe('the unlock schedule', () => {
  it('the guess row exists only with a plan, and the next unlock never points at it without one', () => {
    expect(unlockProgress(13).some((r) => r.id === 'guess')).toBe(false);
    expect(nextUnlock(unlockProgress(13))).toBeNull();
    expect(nextUnlock(unlockProgress(13, { hasGuess: true }))?.id).toBe('guess');
  });

  it('day 6 opens context changes and waits one day for the name', () => {
    const rows = unlockProgress(6);
    expect(rows.find((r) => r.id === 'context')?.unlocked).toBe(true);
    expect(nextUnlock(rows)).toMatchObject({ id: 'portrait', remaining: 1 });
  });

  it.each([
    [1, 'Unlocks after 1 more tracked day'],
    [3, 'Unlocks in 3 tracked days'],
  ])('%s day(s) left: %s', (n, text) => expect(remainingText(n)).toBe(text));
});

describe('the onboarding plan', () => {
  const plan = (answers: unknown) => onboardingPlan([{ question_key: 'onboarding-v3', response_value: JSON.stringify({ answers }) }]);
  it.each([
    [{ start: '9:00', end: '17:30', days: ['Mon', 'tue', 'WEDNESDAY', 'funday', 'mon'] }, { start: 540, end: 1050, days: [0, 1, 2] }],
    [{ start: '09:00', end: '09:00', days: ['mon'] }, null],
    [{ start: '09:00', end: '17:00', days: ['nope'] }, null],
    [{ end: '17:00', days: ['mon'] }, null],
  ])('%j → %j', (answers, expected) => expect(plan(answers)).toEqual(expected));

  it('unparsable text is no plan', () => expect(onboardingPlan([{ question_key: 'onboarding-v3', response_value: '{' }])).toBeNull());

  it.each([
    [[0, 1, 2, 3, 4, 5, 6], 'Every day'],
    [[0, 1, 2, 3, 4], 'Mon–Fri'],
    [[0, 2], 'Mon, Wed'],
    [[0, 1], 'Mon, Tue'],
  ])('%j reads %s', (days, text) => expect(planDaysText(days)).toBe(text));

  it.each([
    [547, 'You start close to when you planned.'],
    [552, 'You start about 10m later than planned.'],
    [520, 'You start about 20m earlier than planned.'],
    [null, 'The plan you set when you started Vantory, against your last 28 days.'],
  ])('a median start of %s against 09:00: %s', (median, text) => expect(planLine(median, 540)).toBe(text));

  it('clock texts round to five minutes and wrap past midnight', () => expect([clockText(547), clockText(1500)]).toEqual(['09:05', '01:00']));
});
