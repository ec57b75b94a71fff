import { describe, expect, it } from 'vitest';
import { appIconKey, messagePicture, pictureDuration, type PictureContext } from './pictures';

const at = new Date(2026, 2, 4, 15, 0).getTime();
const ctx: PictureContext = {
  receivedAt: at, project: { name: 'Client website', color: '#3B82F6' }, projects: [{ name: 'Client website', color: '#3B82F6' }, { name: 'Brand refresh', color: '#EF4444' }],
  totalSeconds: 2 * 3600 + 5 * 60, goalSeconds: 8 * 3600, expectedSeconds: 4 * 3600, activePercent: 82.4, breakSeconds: 1_800, sessionSeconds: 20, timeFormat: '24h',
};

describe('the card pictures', () => {
  it.each([
    ['an away offer: a bar from the time left to the time back', { moment: 'idle-return-offer', text: 'Away 1h 5m. Keep it or drop it?' },
      { kind: 'away', from: '13:55', to: '15:00', away: '1h 5m away', colour: '#3B82F6' }],
    ['an app suggestion: the app swapped for the project, its colour found by a cut name', { moment: 'app-suggest', text: 'Figma usually means Brand ref…. Switch?' },
      { kind: 'swap', app: 'Figma', appIcon: null, appMark: expect.stringMatching(/^data:image\/svg\+xml,/), appLetter: 'F', project: 'Brand ref…', colour: '#EF4444' }],
    ['an unknown app: its first letter', { moment: 'app-suggest', text: 'zed usually means Client website. Switch?' },
      { kind: 'swap', app: 'zed', appIcon: null, appMark: null, appLetter: 'Z', project: 'Client website', colour: '#3B82F6' }],
    ['the goal reached: a full ring with the goal', { moment: 'goal-reached', text: 'Goal reached' }, { kind: 'ring', label: '8h', tone: 'productive' }],
    ['a break over: a five-second ring', { moment: 'break-over', text: "Break's over. Ready?" }, { kind: 'ring', label: '5s', tone: 'break', countdownSeconds: 5 }],
    ['a reset: the session minutes, at least 1', { moment: 'reset', text: 'x' }, { kind: 'ring', label: '1m', tone: 'focus' }],
    ['pacing: the bar, the marker at the expected time and its caption', { moment: 'pacing-behind', text: 'x' },
      { kind: 'pace', fill: (7_500 / 28_800) * 100, marker: 50, caption: '2h 5m of the 4h expected by now' }],
    ['the end of the day: three figures', { moment: 'end-of-day', text: 'x' },
      { kind: 'figures', items: [{ value: '2h 5m', label: 'tracked' }, { value: '82%', label: 'active' }, { value: '30m', label: 'on breaks' }] }],
    ['a moment without a picture', { moment: 'idle', text: 'x' }, null],
  ] as const)('%s', (_name, message, picture) => {
    expect(messagePicture(message, ctx)).toEqual(picture);
  });

  it('pacing outside the work window names the goal instead', () => {
    expect(messagePicture({ moment: 'pacing-behind', text: 'x' }, { ...ctx, expectedSeconds: null, totalSeconds: 40 * 3600 })).toEqual(
      { kind: 'pace', fill: 100, marker: null, caption: '40h of your 8h goal' });
  });

  it('the week: bars against the best day, at least 6 % high, today marked', () => {
    const week = { seconds: [3600, 7200, 0, 1800, 0, 0, 0], today: 3, letters: 'MTWTFSS' };
    expect(messagePicture({ moment: 'week', text: 'x', week }, ctx)).toEqual({
      kind: 'week',
      bars: [[44, 'M'], [88, 'T'], [6, 'W'], [22, 'T'], [6, 'F'], [6, 'S'], [6, 'S']].map(([height, letter], i) => ({ height, letter, today: i === 3 })),
    });
  });

  it('a sample week without figures of its own draws the example week, today marked', () => {
    const picture = messagePicture({ moment: 'week', text: 'x', preview: true }, ctx);
    expect(picture).toMatchObject({ kind: 'week' });
    const bars = (picture as { bars: { height: number; today: boolean }[] }).bars;
    expect(bars.map((b) => b.height)).toEqual([72, 83, 55, 88, 66, 11, 6]);
    expect(bars.findIndex((b) => b.today)).toBe(2); // 4 March 2026 is a Wednesday
    expect(messagePicture({ moment: 'week', text: 'x' }, ctx)).toBeNull();
  });

  it('an app suggestion draws today\'s stored icon of the app when there is one', () => {
    const icons = [{ app_name: 'Figma', icon_key: 'figma-7f' }];
    expect(messagePicture({ moment: 'app-suggest', text: 'Figma usually means Brand refresh. Switch?' }, { ...ctx, appIcons: icons }))
      .toMatchObject({ kind: 'swap', appIcon: 'vantory-icon://localhost/figma-7f.png', appMark: expect.stringMatching(/^data:/) });
  });

  it.each([
    ['the name as recorded', 'Figma', [{ app_name: 'figma', icon_key: 'k1' }], 'k1'],
    ['an executable the suggestion names', 'VS Code', [{ app_name: 'code.exe', icon_key: 'k2' }], 'k2'],
    ['a cut name by its start', 'Blender Foun…', [{ app_name: 'blender', icon_key: 'k0' }, { app_name: 'Blender Foundation Studio', icon_key: 'k3' }], 'k3'],
    ['a row without a key is passed over', 'Figma', [{ app_name: 'Figma', icon_key: null }, { app_name: 'Figma', icon_key: 'k4' }], 'k4'],
    ['no row of that app', 'Zed', [{ app_name: 'Figma', icon_key: 'k5' }], null],
    ['a bare "…"', '…', [{ app_name: 'Figma', icon_key: 'k6' }], null],
  ])('the stored icon key: %s', (_name, shown, rows, key) => {
    expect(appIconKey(shown, rows)).toBe(key);
  });

  it('the planned-day samples draw their example: the plan, the estimate over, the meeting', () => {
    const sample = (moment: string) => messagePicture({ moment: moment as 'block-start', text: 'x', preview: true }, ctx);
    expect(sample('block-start')).toEqual({ kind: 'plan', rows: [
      { time: '15:00', label: 'Deep work · Client website', colour: '#3B82F6', state: 'now' },
      { time: '16:30', label: 'Review and email', colour: '#c77d4c', state: 'next' }] });
    expect(sample('block-over')).toEqual({ kind: 'plan', rows: [
      { time: '14:10', label: 'Client website', colour: '#3B82F6', state: 'done' },
      { time: '15:00', label: 'Vantory', colour: '#c77d4c', state: 'now' }] });
    expect(sample('estimate')).toEqual({ kind: 'estimate', fill: 100, marker: 82, caption: '1h 50m of a 1h 30m estimate' });
    expect(sample('meeting')).toEqual({ kind: 'meeting', time: '15:00–15:30', title: 'Design review', where: 'Video call' });
    // Only samples: the real moments do not exist yet.
    expect(messagePicture({ moment: 'estimate', text: 'x' }, ctx)).toBeNull();
  });

  it.each([[0, '1m'], [59, '1m'], [2_700, '45m'], [7_200, '2h'], [7_500, '2h 5m']])('%i s reads %s', (s, text) => {
    expect(pictureDuration(s)).toBe(text);
  });
});
