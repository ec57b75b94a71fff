import { describe, expect, it } from 'vitest';
import { addCaught, addSample, caughtDuration, endTrip, sampleApp, shownCaught, startTrip, tripSeconds, type Visit } from './followTrips';

/** A trip left at 0 with one sample a second, back at `back`. */
const trip = (names: (string | null)[], back: number) => endTrip(names.reduce((t, n, i) => addSample(t, (i + 1) * 1000, n), startTrip(0)), back);

describe('a trip', () => {
  const cases: [string, (string | null)[], number, Visit[] | null][] = [
    ['shorter than 2 s is dropped', ['code.exe'], 1_500, null],
    ['of one app is one visit from the moment the window was left', ['code.exe', 'code.exe'], 3_400, [{ app: 'Visual Studio Code', ms: 3_400 }]],
    ['of two apps splits at the first sample of the second', ['code.exe', 'slack.exe', 'slack.exe'], 4_000, [{ app: 'Visual Studio Code', ms: 2_000 }, { app: 'Slack', ms: 2_000 }]],
    ['merges an app that follows itself across an ignored one', ['figma', 'vantory', 'figma'], 4_000, [{ app: 'Figma', ms: 3_000 }]],
    ['that read no name is one visit of Another app', [null, null], 3_000, [{ app: 'Another app', ms: 3_000 }]],
    ['that read nothing at all is one visit of Another app', [], 2_000, [{ app: 'Another app', ms: 2_000 }]],
    ['that saw only ignored apps adds nothing', ['Vantory', 'LockApp.exe'], 3_000, []],
  ];
  it.each(cases)('%s', (_, names, back, want) => expect(trip(names, back)).toEqual(want));

  it('names apps as the suggestions do, and ignores the program itself', () => {
    expect(sampleApp('chrome.exe')).toBe('Google Chrome');
    expect(sampleApp('gnome_terminal')).toBe('Gnome Terminal');
    expect(sampleApp(' vantory ')).toBeNull();
    expect(sampleApp('Window Server')).toBeNull();
  });
});

describe('what was caught', () => {
  it('adds time per app, the latest visited last, and shows the last four newest first', () => {
    let caught: Visit[] = [];
    caught = addCaught(caught, [{ app: 'A', ms: 1_000 }, { app: 'B', ms: 2_000 }]);
    caught = addCaught(caught, [{ app: 'A', ms: 500 }, { app: 'C', ms: 1 }, { app: 'D', ms: 1 }, { app: 'E', ms: 1 }]);
    expect(caught.map((c) => c.app)).toEqual(['B', 'A', 'C', 'D', 'E']);
    expect(caught.find((c) => c.app === 'A')?.ms).toBe(1_500);
    expect(shownCaught(caught).map((c) => c.app)).toEqual(['E', 'D', 'C', 'A']);
  });
  it.each([
    [0, '0:00'],
    [65_400, '1:05'],
    [3_599_000, '59:59'],
    [3_725_000, '1:02:05'],
  ])('%i ms reads %s', (ms, want) => expect(caughtDuration(ms)).toBe(want));
});

describe('the seconds away beside what was caught', () => {
  it.each([
    [42_600, 42, '0:42'],
    [42_000, 42, '0:42'],
    [59_999, 59, '0:59'],
    [61_400, 61, '1:01'],
  ])('a trip of %i ms reads %is away and its one visit %s', (ms, seconds, shown) => {
    const trip = startTrip(1_000);
    expect(tripSeconds(trip, 1_000 + ms)).toBe(seconds);
    expect(caughtDuration(endTrip(trip, 1_000 + ms)![0].ms)).toBe(shown);
  });
});
