import { describe, expect, it } from 'vitest';
import { clampCheckinInterval, nextCheckinDue, parseAsks, resolveCheckinAnswer, resolveCheckinConfig, type CheckinPrompt, type CheckinState } from './checkIns';

const T0 = Date.UTC(2026, 2, 4, 9, 0, 0);
const day = '2026-03-04';

/** Runs the schedule over work-second readings, one step each; returns the work seconds that asked and the state. */
function run(readings: number[], interval = 900, start: CheckinState | null = null, intervals?: number[]) {
  let state = start;
  let last: number | null = start ? readings[0] : null;
  const fired: { w: number; sinceMs: number }[] = [];
  readings.forEach((w, i) => {
    const r = nextCheckinDue(state, { dateKey: day, workSeconds: w, intervalSeconds: intervals?.[i] ?? interval, nowMs: T0 + w * 1000, sessionStartMs: T0, lastWorkSeconds: last });
    state = r.state;
    last = w;
    if (r.fire) fired.push({ w, sinceMs: r.fire.sinceMs });
  });
  return { fired, state: state as CheckinState | null };
}
const steady = (from: number, to: number, step = 10) => Array.from({ length: Math.floor((to - from) / step) + 1 }, (_, i) => from + i * step);

describe('nextCheckinDue', () => {
  it('asks at 900, 1,800 and 2,700 work seconds; the second question runs from the first', () => {
    const { fired } = run(steady(0, 2_700));
    expect(fired.map((f) => f.w)).toEqual([900, 1_800, 2_700]);
    expect(fired[1].sinceMs).toBe(T0 + 900_000);
  });
  it('starting the day with 1,000 seconds counted first asks at 1,800', () => {
    const { fired, state } = run(steady(1_000, 1_900));
    expect(fired.map((f) => f.w)).toEqual([1_800]);
    expect(state?.askedAtWorkSeconds).toBe(1_800);
  });
  it('moves asked-at back when idle time is discarded', () => {
    const start: CheckinState = { dateKey: day, askedAtWorkSeconds: 1_500, intervalSeconds: 900, lastAskAtMs: null, startedAtMs: T0 };
    expect(run([2_000, 1_700], 900, start).state?.askedAtWorkSeconds).toBe(1_200);
  });
  it('a catch-up of more than 300 s asks nothing and waits 120 s of work', () => {
    const start: CheckinState = { dateKey: day, askedAtWorkSeconds: 900, intervalSeconds: 900, lastAskAtMs: null, startedAtMs: T0 };
    const { fired, state } = run([1_700, 2_100, ...steady(2_110, 2_230)], 900, start);
    expect(state?.askedAtWorkSeconds).toBe(2_220);
    expect(fired.map((f) => f.w)).toEqual([2_220]);
  });
  it.each([
    ['15 → 30 at 1,000, asked at 900', 900, 900, 1_800, 900],
    ['30 → 5 at 1,000, nothing asked', 0, 1_800, 300, 820],
  ])('changing the interval %s', (_n, asked, from, to, expected) => {
    const start: CheckinState = { dateKey: day, askedAtWorkSeconds: asked, intervalSeconds: from, lastAskAtMs: null, startedAtMs: T0 };
    const r = nextCheckinDue(start, { dateKey: day, workSeconds: 1_000, intervalSeconds: to, nowMs: T0, sessionStartMs: T0, lastWorkSeconds: 999 });
    expect(r.state?.askedAtWorkSeconds).toBe(expected);
  });
  it('starts fresh on a new day and never asks on the first step', () => {
    const start: CheckinState = { dateKey: '2026-03-03', askedAtWorkSeconds: 27_000, intervalSeconds: 900, lastAskAtMs: 1, startedAtMs: 1 };
    const r = nextCheckinDue(start, { dateKey: day, workSeconds: 0, intervalSeconds: 900, nowMs: T0, sessionStartMs: T0 - 3_600_000, lastWorkSeconds: 27_000, dayStartMs: T0 - 9 * 3_600_000 });
    expect(r).toEqual({ state: { dateKey: day, askedAtWorkSeconds: 0, intervalSeconds: 900, lastAskAtMs: null, startedAtMs: T0 - 3_600_000 }, fire: null });
  });
});

describe('check-in settings', () => {
  it.each([[0, 15], [500, 240], [7.6, 8], ['x', 15], [3, 5], [null, 15]])('interval %j reads as %d', (v, m) => expect(clampCheckinInterval(v)).toBe(m));
  it.each<[string, Record<string, unknown> | null, Record<string, boolean>, boolean, object]>([
    ['no profile', null, {}, false, { enabled: false, intervalMinutes: 15, source: 'no-profile' }],
    ['an explicit choice off', { project_check_in_enabled: 0, project_check_in_choice_at: '2026-01-01', project_check_in_interval_minutes: 30 }, {}, false, { enabled: false, intervalMinutes: 30, source: 'explicit' }],
    ['the choice mirror', { project_check_in_enabled: 1, project_check_in_interval_minutes: 20 }, {}, true, { enabled: true, intervalMinutes: 20, source: 'explicit' }],
    ['the flag on', { project_check_in_enabled: 1, project_check_in_interval_minutes: 45 }, {}, false, { enabled: true, intervalMinutes: 45, source: 'legacy-on' }],
    ['a suppressed project', { project_check_in_enabled: 0 }, { p1: true }, false, { enabled: false, intervalMinutes: 15, source: 'legacy-opt-out' }],
    ['never chose', { project_check_in_enabled: 0, project_check_in_interval_minutes: 60 }, {}, false, { enabled: true, intervalMinutes: 15, source: 'default-on' }],
  ])('%s', (_n, profile, optOut, mirror, expected) => {
    expect(resolveCheckinConfig(profile, { legacyOptOut: optOut, choiceMirror: mirror })).toEqual(expected);
  });
});

describe('answers and asks', () => {
  const prompt: CheckinPrompt = { checkinId: `${day}:900`, timeEntryId: 'e1', projectId: 'p1', promptedAtIso: '', sinceIso: '', dateLocal: day, expiresAtMs: T0 + 900_000, answered: false, widgetMessageId: 'm1' };
  const answer = (actionId: string, nowMs: number, surface: 'widget' | 'toast' = 'toast', messageCheckinId: string | null = prompt.checkinId) =>
    resolveCheckinAnswer({ actionId, surface, prompts: [prompt], messageCheckinId, currentTimeEntryId: 'e1', nowMs });
  it.each([
    ['Skip on a toast 20 minutes later', 'checkin-skip', T0 + 1_200_000, { handled: true, ignored: 'expired' }],
    ['"checkin-noted" after expiry', 'checkin-noted', T0 + 1_200_000, { handled: true, response: 'noted', outcome: 'noted' }],
    ['the older "project-switch"', 'project-switch', T0, { handled: true, response: 'switch', openSwitcher: true }],
    ['Note', 'checkin-note', T0, { handled: true, response: 'note', outcome: 'noted', routeNote: true }],
    ['another action', 'idle-start-break', T0, { handled: false }],
  ])('%s', (_n, action, now, expected) => {
    expect(answer(action, now)).toMatchObject(expected);
  });
  it('a toast without a check-in id for another entry is stale', () => {
    expect(resolveCheckinAnswer({ actionId: 'checkin-skip', surface: 'toast', prompts: [prompt], messageCheckinId: null, currentTimeEntryId: 'e2', nowMs: T0 })).toMatchObject({ ignored: 'stale' });
  });
  it('reads an expired ask as missed and drops malformed ones', () => {
    const asks = parseAsks([{ id: 'a', askedAtMs: T0, sinceMs: T0 - 1, outcome: 'asked', expiresAtMs: T0 + 10 }, { id: 3 }, { id: 'b', askedAtMs: T0, sinceMs: T0, outcome: 'weird' }], T0 + 11);
    expect(asks.map((a) => [a.id, a.outcome])).toEqual([['a', 'missed']]);
  });
});
