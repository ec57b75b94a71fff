import { describe, expect, it } from 'vitest';
import { buildUpdateRequest, exposedLoading, loadProfileFor, MISMATCH_TEXT, MISSING_TEXT, mismatchRetryDelay, refreshExpectation, type UserProfile } from './profileLoad';

const profile = (auth: string | null): UserProfile => ({ id: 'p1', auth_user_id: auth });

function script(answers: (UserProfile | null | Error)[]) {
  const waits: number[] = [];
  let calls = 0;
  const read = async () => {
    const a = answers[Math.min(calls++, answers.length - 1)];
    if (a instanceof Error) throw a;
    return a;
  };
  return { read, sleep: async (ms: number) => void waits.push(ms), waits, calls: () => calls };
}

describe('bounded profile load', () => {
  it.each<[string, (UserProfile | null | Error)[], string | null, object, number, number[]]>([
    ['signed out: the first answer, unchecked', [profile('other')], null, { user: profile('other') }, 1, []],
    ['the right account at once', [profile('a')], 'a', { user: profile('a') }, 1, []],
    ['the right account on the third read', [profile(null), profile(null), profile('a')], 'a', { user: profile('a') }, 3, [120, 240]],
    ['a persisting mismatch: five reads, then the mismatch', [profile('b')], 'a', { error: MISMATCH_TEXT }, 5, [120, 240, 360, 480]],
    ['no profile: the missing text', [null], 'a', { error: MISSING_TEXT }, 5, [120, 240, 360, 480]],
    ['a thrown read is retried within the attempts', [new Error('Active profile database not initialized'), profile('a')], 'a', { user: profile('a') }, 2, [120]],
    ['a read that keeps throwing fails with its text', [new Error('Active profile database not initialized')], 'a', { error: 'Active profile database not initialized' }, 5, [120, 240, 360, 480]],
  ])('%s', async (_, answers, expected, result, calls, waits) => {
    const s = script(answers);
    expect(await loadProfileFor(s.read, expected, s.sleep)).toEqual(result);
    expect(s.calls()).toBe(calls);
    expect(s.waits).toEqual(waits);
  });

  it('retries a persisting mismatch twice, after about 2 s and 5 s, then keeps it', () => {
    expect([0, 1, 2, 3].map(mismatchRetryDelay)).toEqual([2_000, 5_000, null, null]);
  });

  it.each([
    [{ internal: true, authLoading: false, sessionUserId: null, error: null, user: null }, true],
    [{ internal: false, authLoading: false, sessionUserId: 'a', error: null, user: profile('b') }, true],
    [{ internal: false, authLoading: false, sessionUserId: 'a', error: MISMATCH_TEXT, user: null }, false],
    [{ internal: false, authLoading: false, sessionUserId: 'a', error: null, user: profile('a') }, false],
    [{ internal: false, authLoading: false, sessionUserId: null, error: null, user: profile('b') }, false],
  ])('exposed loading %o → %s', (s, loading) => expect(exposedLoading(s)).toBe(loading));

  it('builds the partial request in field order, dropping unknown keys and empty e-mails', () => {
    expect(buildUpdateRequest({ theme: 'dark', email: '', display_name: 'A', nope: 1, avatar_url: null, timezone: undefined, dnd_start: null })).toEqual({ display_name: 'A', theme: 'dark', dnd_start: null });
    expect(Object.keys(buildUpdateRequest({ theme: 'x', display_name: 'A' }))).toEqual(['display_name', 'theme']);
  });
});

describe('the account a refresh expects', () => {
  it.each<[string | null | undefined, string | null, string | null, string | null, string]>([
    ['given', 'client', 'provider', 'given', 'the account passed in'],
    [null, 'client', 'provider', null, 'null passed in: no check'],
    [undefined, 'client', 'provider', 'client', "the hosted client's session first"],
    [undefined, null, 'provider', 'provider', "then the provider's session"],
    [undefined, null, null, null, 'signed out everywhere'],
  ])('%j, client %j, provider %j → %j (%s)', (given, client, provider, want) => expect(refreshExpectation(given, client, provider)).toBe(want));
});
