import { describe, expect, it } from 'vitest';
import { COUNTRY_CODES, countryName, countryOptions, filterCountries, readCountry } from './countries';
import { displayNameProblem, displayNameProblemText, nameInitials, normalizeDisplayName } from './displayName';
import { leaderboardErrorReason } from './errors';
import { submissionDue } from './marks';
import { parseBoardRows, parseOwnEntry } from './service';
import { clampSubmission, formatBoardValue, leaderboardWeeks, longRange, shortRange, spokenBoardValue, weekSubmission, weeklySubmissions } from './weeks';

describe('display names', () => {
  it.each([
    ['  Ann \t Lee\u00a0 ', 'Ann Lee'],
    ['\u3000Bo\u2028b\u3000', 'Bo b'],
    ['one', 'one'],
  ])('normalises %j', (raw, name) => expect(normalizeDisplayName(raw)).toBe(name));
  it.each([
    ['A1', null],
    [normalizeDisplayName('  A  '), 'short'],
    ['Zero\u200bWidth', 'invisible'],
    ['bell\u0007', 'control'],
    ['x'.repeat(25), 'long'],
    ['x'.repeat(24), null],
    ['!?', 'letters'],
    ['Ä1', null],
    ['🙂🙂', 'letters'],
  ])('%j → %j', (name, problem) => expect(displayNameProblem(name)).toBe(problem));
  it('words each problem', () => {
    expect(displayNameProblemText('invisible')).toBe('The name has a hidden character. Type it again.');
    expect(displayNameProblemText('short')).toBe('Use at least 2 characters.');
    expect(displayNameProblemText('long')).toBe('Use at most 24 characters.');
    expect(displayNameProblemText('letters')).toBe('Use at least 2 letters or numbers.');
    expect(displayNameProblemText('control')).toBe('Use letters, numbers and spaces.');
    expect(displayNameProblemText(null)).toBeNull();
  });
  it.each([
    ['Ann Lee', 'AL'],
    ['j.r. smith', 'JR'],
    ['ann', 'AN'],
    ['', '?'],
    ['ölaf', 'ÖL'],
  ])('initials of %j are %j', (name, initials) => expect(nameInitials(name)).toBe(initials));
});

describe('weeks', () => {
  it('describes this week and last week from a Wednesday at 9', () => {
    const [now, last] = leaderboardWeeks('2026-09-23', 9);
    expect(now).toMatchObject({ key: 'this', label: 'This week', start: '2026-09-21', end: '2026-09-23', final: false, status: 'So far · updated 09:00', longRange: 'Mon 21 – Sun 27 Sep', shortRange: 'Sep 21–27' });
    expect(last).toMatchObject({ key: 'last', menu: 'Last week · final', start: '2026-09-14', end: '2026-09-20', final: true, status: 'Final' });
  });
  it('writes ranges across two months', () => {
    expect(longRange('2026-09-28', '2026-10-04')).toBe('Mon 28 Sep – Sun 4 Oct');
    expect(shortRange('2026-09-28', '2026-10-04')).toBe('Sep 28 – Oct 4');
  });
  it('caps a day at 600 active minutes and counts days with activity', () => {
    const records = [
      { date: '2026-09-21', active: 660 },
      { date: '2026-09-22', active: 30 },
      { date: '2026-09-22', active: 15 },
      { date: '2026-09-23', active: 0 },
      { date: '2026-09-28', active: 100 },
    ];
    expect(weekSubmission(records, '2026-09-21')).toEqual({ week: '2026-09-21', minutes: 645, days: 2 });
    expect(weeklySubmissions(records, '2026-09-29').map((s) => s.week)).toEqual(['2026-09-28', '2026-09-21']);
  });
  it.each([
    [{ week: 'w', minutes: 9000, days: 8 }, { week: 'w', minutes: 4200, days: 7 }],
    [{ week: 'w', minutes: 700, days: 1 }, { week: 'w', minutes: 600, days: 1 }],
    [{ week: 'w', minutes: -5, days: -1 }, { week: 'w', minutes: 0, days: 0 }],
    [{ week: 'w', minutes: 90.6, days: 1.4 }, { week: 'w', minutes: 91, days: 1 }],
  ])('clamps %j', (input, out) => expect(clampSubmission(input)).toEqual(out));
  it.each([
    [0, '0m', '0 minutes'],
    [45, '45m', '45 minutes'],
    [60, '1h 00m', '1 hour'],
    [185, '3h 05m', '3 hours 5 minutes'],
    [61, '1h 01m', '1 hour 1 minute'],
  ])('%d minutes read %j and %j', (m, shown, spoken) => {
    expect(formatBoardValue(m)).toBe(shown);
    expect(spokenBoardValue(m)).toBe(spoken);
  });
});

describe('leaderboardErrorReason', () => {
  it.each([
    [new TypeError('Load failed'), 'offline'],
    [new TypeError('Failed to fetch'), 'offline'],
    [{ name: 'FetchError', message: 'fetch failed' }, 'offline'],
    [{ message: 'request timed out' }, 'offline'],
    [{ code: '42501', message: 'Sign in to use the leaderboard.' }, 'signed-out'],
    [{ code: '22023', message: 'You can change your name once a day.' }, 'cooldown'],
    [{ code: '22023', message: 'bad value' }, 'invalid'],
    [{ code: '23514', message: "That name can't be used." }, 'invalid'],
    [{ code: 'PGRST202', message: 'no function' }, 'error'],
    [null, 'error'],
  ])('%j → %s', (error, reason) => expect(leaderboardErrorReason(error)).toBe(reason));
});

describe('submissionDue', () => {
  const now = 10_000_000;
  it.each([
    [null, true],
    ['garbage', true],
    [String(now - 3_599_999), false],
    [String(now - 3_600_000), true],
    [String(now + 60_000), true],
    [String(now), false],
  ])('mark %j → %j', (mark, due) => expect(submissionDue(mark, now)).toBe(due));
});

describe('countries', () => {
  it('offers "Don\'t show" and the 249 assigned codes, named and sorted', () => {
    expect(new Set(COUNTRY_CODES).size).toBe(249);
    const options = countryOptions('en-US');
    expect(options[0]).toEqual({ code: '', label: "Don't show" });
    expect(options).toHaveLength(250);
    expect(options.find((o) => o.code === 'DE')?.label).toBe('Germany');
    const labels = options.slice(1).map((o) => o.label);
    expect(labels).toEqual([...labels].sort(new Intl.Collator('en-US').compare));
  });
  it.each([
    ['de', ['DE']],
    ['ger', ['DE']],
    ['cote', ['CI']],
    ['guinea', ['GQ', 'GN', 'GW', 'PG']],
    ['zz', []],
  ])('filter %j', (q, codes) => expect(filterCountries(countryOptions('en-US'), q).map((o) => o.code).filter((c) => codes.includes(c) || codes.length === 0)).toEqual(codes));
  it.each([['DE', 'DE'], ['', ''], ['X1', ''], ['de', ''], [7, ''], ['DEU', '']])('reads %j as %j', (v, code) => expect(readCountry(v)).toBe(code));
  it('names no country for odd codes instead of throwing', () => {
    expect(countryName('X1', 'en-US')).toBe('');
    expect(countryName('FR', 'C')).toBe('FR');
  });
});

describe('answers of the service', () => {
  it('drops nameless rows, reads numeric texts, sorts by rank then name and reads odd countries as none', () => {
    const rows = parseBoardRows([
      { row_key: 'b', rank: '2', tied: true, display_name: 'Bob', country: 'X1', active_minutes: '300.4', days_counted: 1 },
      { row_key: 'x', rank: 1, display_name: '' },
      { row_key: 'a', rank: 1, display_name: 'Ann', country: 'DE', active_minutes: 900, days_counted: 2, is_me: true },
      { row_key: 'c', display_name: 'Cat', rank: 2, active_minutes: -3 },
    ]);
    expect(rows.map((r) => [r.name, r.rank, r.tied, r.country, r.minutes, r.isMe])).toEqual([
      ['Ann', 1, false, 'DE', 900, true],
      ['Bob', 2, true, '', 300, false],
      ['Cat', 2, false, '', 0, false],
    ]);
    expect(parseBoardRows({ nope: 1 })).toEqual([]);
  });
  it('reads the own entry, an array answer and an unreadable one', () => {
    expect(parseOwnEntry([{ joined: true, display_name: 'Ann', country: 'DE', hidden: true, hidden_reason: 'moderator', rank: null, active_minutes: 5, days_counted: 1, people: 3 }])).toEqual({
      joined: true, name: 'Ann', country: 'DE', rank: null, hidden: true, hiddenReason: 'moderator', minutes: 5, days: 1, people: 3,
    });
    expect(parseOwnEntry('nonsense')).toMatchObject({ joined: false, name: '', rank: null, hidden: false, people: 0 });
  });
});
