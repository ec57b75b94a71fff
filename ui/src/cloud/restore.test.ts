import { afterEach, describe, expect, it, vi } from 'vitest';
import { AuthApiError, AuthRetryableFetchError, AuthUnknownError } from '@supabase/supabase-js';
import { restoreSessionFromKeychain, type RestoreDeps } from './restore';
import { nextUnreachable, reportingFetch } from './unreachable';

function deps(refresh: () => Promise<unknown>, token: string | null = 'rt-1') {
  const cleared = vi.fn(async () => {});
  const refreshSession = vi.fn(refresh);
  const d: RestoreDeps = {
    configured: true,
    client: { auth: { refreshSession } } as unknown as RestoreDeps['client'],
    loadRefreshToken: async () => token,
    clearRefreshToken: cleared,
  };
  return { d, cleared, refreshSession };
}

const answer = (error: unknown) => async () => ({ data: { session: null, user: null }, error });

afterEach(() => {
  vi.useRealTimers();
});

describe('restoreSessionFromKeychain', () => {
  it('answers none without a stored token, calling nothing', async () => {
    const { d, refreshSession } = deps(answer(null), null);
    expect(await restoreSessionFromKeychain(d)).toBe('none');
    expect(refreshSession).not.toHaveBeenCalled();
  });

  it('answers none when the build is not configured', async () => {
    const { d, refreshSession } = deps(answer(null));
    expect(await restoreSessionFromKeychain({ ...d, configured: false })).toBe('none');
    expect(refreshSession).not.toHaveBeenCalled();
  });

  it('restores with a session', async () => {
    const { d, cleared } = deps(async () => ({ data: { session: { user: { id: 'u' } } }, error: null }));
    expect(await restoreSessionFromKeychain(d)).toBe('restored');
    expect(cleared).not.toHaveBeenCalled();
  });

  const table: [string, () => Promise<unknown>, 'offline' | 'revoked'][] = [
    ['Load failed (WebKitGTK)', answer(new AuthRetryableFetchError('Load failed', 0)), 'offline'],
    ['Failed to fetch (chromium)', answer(new AuthRetryableFetchError('Failed to fetch', 0)), 'offline'],
    ['fetch failed (Node)', answer(new AuthRetryableFetchError('fetch failed', 0)), 'offline'],
    ['a thrown TypeError', async () => Promise.reject(new TypeError('Load failed')), 'offline'],
    ['500', answer(new AuthApiError('Internal', 500, 'unexpected_failure')), 'offline'],
    ['503', answer(new AuthRetryableFetchError('HTTP 503', 503)), 'offline'],
    ['an HTML page', answer(new AuthUnknownError("JSON Parse error: Unrecognized token '<'", {})), 'offline'],
    ['bad JSON', answer(new AuthUnknownError('JSON Parse error', {})), 'offline'],
    ['refresh_token_not_found', answer(new AuthApiError('Invalid Refresh Token', 400, 'refresh_token_not_found')), 'revoked'],
    ['refresh_token_already_used', answer(new AuthApiError('Already Used', 400, 'refresh_token_already_used')), 'revoked'],
    ['401 session_expired', answer(new AuthApiError('expired', 401, 'session_expired')), 'revoked'],
    ['403 user_banned', answer(new AuthApiError('banned', 403, 'user_banned')), 'revoked'],
  ];
  it.each(table)('%s', async (_label, refresh, status) => {
    const { d, cleared } = deps(refresh);
    expect(await restoreSessionFromKeychain(d)).toBe(status);
    expect(cleared).toHaveBeenCalledTimes(status === 'revoked' ? 1 : 0);
  });

  it('a refresh slower than 8,000 ms is offline and keeps the token', async () => {
    vi.useFakeTimers();
    const { d, cleared } = deps(() => new Promise(() => {}));
    const result = restoreSessionFromKeychain(d);
    await vi.advanceTimersByTimeAsync(8000);
    expect(await result).toBe('offline');
    expect(cleared).not.toHaveBeenCalled();
  });

  // The library retries an unanswered refresh for about six seconds; the first
  // failure is the answer. The clock never moves here, so only that can end it.
  it('is offline at the first request that gets no answer, while the library still retries, and keeps the token', async () => {
    vi.useFakeTimers();
    const refused = reportingFetch(async () => Promise.reject(new TypeError('Load failed')));
    const { d, cleared } = deps(async () => {
      await refused('http://cloud.test/auth/v1/token').catch(() => undefined);
      return new Promise(() => {});
    });
    expect(await restoreSessionFromKeychain({ ...d, nextUnreachable })).toBe('offline');
    expect(cleared).not.toHaveBeenCalled();
  });

  it('answers by the refresh itself when every request is answered', async () => {
    const { d } = deps(async () => ({ data: { session: { user: { id: 'u' } } }, error: null }));
    expect(await restoreSessionFromKeychain({ ...d, nextUnreachable })).toBe('restored');
  });
});

describe('reportingFetch', () => {
  it('passes answers through and reports each request that got none, once to each waiting restore, but not one its sender gave up', async () => {
    const ok = new Response('{}', { status: 503 });
    const answered = reportingFetch(async () => ok);
    const lost = reportingFetch(async () => Promise.reject(new TypeError('Load failed')));
    const aborted = reportingFetch(async () => Promise.reject(new DOMException('gone', 'AbortError')));

    const waiting = nextUnreachable();
    const seen = vi.fn();
    waiting.failed.catch(seen);
    expect(await answered('http://cloud.test/rest/v1/x')).toBe(ok);
    await expect(aborted('http://cloud.test/rest/v1/x')).rejects.toThrow('gone');
    await Promise.resolve();
    expect(seen).not.toHaveBeenCalled();

    await expect(lost('http://cloud.test/auth/v1/token')).rejects.toThrow('Load failed');
    await expect(waiting.failed).rejects.toThrow('Load failed');

    const cancelled = nextUnreachable();
    cancelled.cancel();
    const late = vi.fn();
    cancelled.failed.catch(late);
    await expect(lost('http://cloud.test/auth/v1/token')).rejects.toThrow('Load failed');
    await Promise.resolve();
    expect(late).not.toHaveBeenCalled();
  });
});
