import { describe, expect, it } from 'vitest';
import { candleGeometry, candleStageForProgress, clampStage } from '../../kit/candle/candleArt';
import { mayChime } from '../host/chimes';
import { awayLabel, goalLabel, momentText, parseOfferAway, parseSuggestion, secondsOfAwayLabel, shortApp, shortProject, totalLabel } from '../../kit/candle/momentText';
import { previewMoment } from './previewMoment';

describe('moment texts', () => {
  it.each([
    ['idle', 5, 'Idle — the clock\'s still running.'],
    ['idle', -1, 'No input for a while. Still on the clock.'],
    ['idle', Number.NaN, 'Quiet here — still counting.'],
    ['break-over', 1, 'Back to it — Design awaits.'],
  ])('%s variant %d', (kind, variant, text) => expect(momentText(kind, { project: 'Design' }, variant)).toBe(text));
  it.each([['  ', 'your work'], ['A twenty char name!!', 'A twenty char n…'], ['Client website', 'Client website']])('project %j → %j', (name, cut) => expect(shortProject(name)).toBe(cut));
  it.each([['Visual Studio Code', 'VS Code'], ['Microsoft Teams', 'Teams'], ['Some Very Long App Name', 'Some Very L…']])('app %s → %s', (n, s) => expect(shortApp(n)).toBe(s));
  it.each([[7_500, '2h 5m', '2h 5m', '2h 5m'], [7_200, '2h 0m', '2h', '2h'], [45 * 60, '45m', '45m', '45m'], [10, '0m', '1m', '0m'], [-5, '0m', '1m', '0m']])('%d s: total %s, goal %s, away %s', (s, t, g, a) => {
    expect([totalLabel(s), goalLabel(s), awayLabel(s)]).toEqual([t, g, a]);
  });
  it('reads lines back', () => {
    expect(parseOfferAway(momentText('idle-return-offer', { awayLabel: awayLabel(3_900) }))).toBe('1h 5m');
    expect(secondsOfAwayLabel('1h 5m')).toBe(3_900);
    expect(parseOfferAway('Hello there')).toBe(null);
    expect(parseSuggestion('VS Code usually means Client website. Switch?')).toEqual({ app: 'VS Code', project: 'Client website' });
  });
  const ctx = { project: 'Design', totalSeconds: 3_600, goalSeconds: 28_800, sessionSeconds: 50, activePercent: 104.6, timeFormat: '24h', nowMs: Date.UTC(2026, 2, 4, 9, 0) };
  it.each([
    ['reset', '1 minute in. Short break?'],
    ['end-of-day', '1h 0m today, 100% active.'],
    ['goal-reached', 'Goal reached — 8h today. Well done.'],
    ['week', '1h 0m today. Your week is on the Dashboard.'],
  ] as const)('previewMoment(%s)', (moment, text) => {
    const m = previewMoment(moment, ctx);
    expect([m.text, m.preview]).toEqual([text, true]);
  });
  it('the check-in sample asks since 15 minutes ago with its three buttons', () => {
    const m = previewMoment('check-in', ctx);
    expect(m.actions.map((a) => a.id)).toEqual(['checkin-skip', 'checkin-switch', 'checkin-note']);
    expect([m.priority, m.ttlMs]).toEqual(['check-in', 120_000]);
  });
});

describe('candle', () => {
  it.each([[0.4, 1], [13, 12], [8, 8], [Number.NaN, 1]])('stage %d draws %d', (s, d) => expect(clampStage(s)).toBe(d));
  it.each([[4 * 3600, 8 * 3600, 7], [10, 0, 12], [0, 28_800, 1], [28_800, 28_800, 12]])('%d s of %d s: stage %d', (s, g, stage) => expect(candleStageForProgress(s, g)).toBe(stage));
  it('places the wick and flame over the body top of the stage', () => {
    const g = candleGeometry(863, 9);
    expect([g.height, g.body, g.wick.width, Math.round(g.wick.top), Math.round(g.flame.top)]).toEqual([966, '/Candles/9.svg', 0.06 * 863, 543 + 80 - 315 + 53, Math.round(543 + 80 - g.flame.height + 22 - 315 + 200)]);
  });
  it.each([
    [true, true, 'soft', 0, 1_000, true], [true, true, 'soft', 1_000, 2_000, false], [true, true, 'soft', 1_000, 2_500, true],
    [false, true, 'soft', 0, 1, false], [true, 0, 'soft', 0, 1, false], [true, undefined, 'soft', 0, 1, true], [true, true, undefined, 0, 1, false],
  ] as const)('mayChime(pref %s, sounds %s, %s, last %d, now %d) = %s', (chimePref, playSounds, chime, lastChimeAt, now, expected) => {
    expect(mayChime({ chimePref, playSounds, chime, lastChimeAt, now })).toBe(expected);
  });
});
