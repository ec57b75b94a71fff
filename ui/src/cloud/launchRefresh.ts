// The tracker window's first request to the hosted backend, made before its auth
// client is fetched: the refresh of the stored session, as the auth client sends it
// (the same address, headers and body) and with the same answers (the session with
// its expiry, or a failure of the same name, status and code, tried again on the
// same back-off while the service is out of reach). The auth client, fetched after
// the first frame, takes the session over from its storage.
import type { Session, User } from '@supabase/supabase-js';

/** The API version the auth client names in its requests, and the first that answers error codes. */
const API_VERSION = '2024-01-01';
const API_VERSION_HEADER = 'X-Supabase-Api-Version';
// The auth client's own figures: its refresh is tried again only while the next try
// starts within one tick of its auto-refresh, and a session that ends within three
// ticks is refreshed before it is handed out.
const TICK_MS = 30_000;
export const EXPIRY_MARGIN_MS = 3 * TICK_MS;
// The answers that say the service (or its gateway) is down, not that the request was refused.
const UNREACHABLE_STATUS = new Set([500, 501, 502, 503, 504, 520, 521, 522, 523, 524, 525, 526, 527, 528, 529, 530]);

export interface RefreshFailure extends Error {
  status?: number;
  code?: string;
}

export interface RefreshAnswer {
  data: { user: User | null; session: Session | null };
  error: RefreshFailure | null;
}

function failure(name: string, message: string, status?: number, code?: string): RefreshFailure {
  return Object.assign(new Error(message), { name, status, code });
}

/** The words of a failure's answer, looked for where the service puts them. */
function messageOf(body: unknown): string {
  if (typeof body === 'object' && body !== null) {
    const b = body as Record<string, unknown>;
    for (const key of ['msg', 'message', 'error_description', 'error']) if (typeof b[key] === 'string') return b[key] as string;
  }
  return JSON.stringify(body);
}

/** Whether the answer is of an API version that carries its error code as `code`. */
function answersCodes(response: Response): boolean {
  const version = response.headers.get(API_VERSION_HEADER);
  return !!version && /^2[0-9]{3}-(0[1-9]|1[0-2])-(0[1-9]|1[0-9]|2[0-9]|3[0-1])$/i.test(version) && Date.parse(`${version}T00:00:00.0Z`) >= Date.parse(`${API_VERSION}T00:00:00.0Z`);
}

/** The failure a refused answer stands for. */
async function refusal(response: Response): Promise<RefreshFailure> {
  let body: unknown;
  try {
    body = await response.json();
  } catch (err) {
    if (UNREACHABLE_STATUS.has(response.status)) return failure('AuthRetryableFetchError', response.statusText || `HTTP ${response.status}`, response.status);
    return failure('AuthUnknownError', messageOf(err));
  }
  if (UNREACHABLE_STATUS.has(response.status)) return failure('AuthRetryableFetchError', messageOf(body), response.status);
  const b = (typeof body === 'object' && body !== null ? body : {}) as Record<string, unknown>;
  const code = answersCodes(response) && typeof b.code === 'string' ? b.code : typeof b.error_code === 'string' ? b.error_code : undefined;
  if (code === 'session_not_found') return failure('AuthSessionMissingError', 'Auth session missing!', 400);
  return failure('AuthApiError', messageOf(body), response.status || 500, code);
}

/** One request for a new session; a failure to get any answer is tried again. */
async function requestOnce(send: typeof fetch, url: string, headers: Record<string, string>, refreshToken: string): Promise<Session> {
  let response: Response;
  try {
    response = await send(url, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json;charset=UTF-8', ...headers, [API_VERSION_HEADER]: API_VERSION },
      body: JSON.stringify({ refresh_token: refreshToken }),
    });
  } catch (err) {
    throw failure('AuthRetryableFetchError', messageOf(err), 0);
  }
  if (!response.ok) throw await refusal(response);
  let data: Record<string, unknown>;
  try {
    data = await response.json();
  } catch (err) {
    throw failure('AuthRetryableFetchError', messageOf(err), 0);
  }
  if (!data?.access_token || !data.refresh_token || !data.expires_in) throw failure('AuthSessionMissingError', 'Auth session missing!', 400);
  return { ...data, expires_at: (data.expires_at as number) || Math.round(Date.now() / 1000) + (data.expires_in as number) } as unknown as Session;
}

/**
 * Refreshes `refreshToken` at the auth service `authUrl` (its `/token` route), as the auth
 * client's `refreshSession({ refresh_token })` does; answers as it answers.
 */
export async function refreshStoredSession(
  send: typeof fetch,
  authUrl: string,
  headers: Record<string, string>,
  refreshToken: string,
  wait: (ms: number) => Promise<void> = (ms) => new Promise((resolve) => setTimeout(resolve, ms)),
): Promise<RefreshAnswer> {
  const startedAt = Date.now();
  for (let attempt = 0; ; attempt++) {
    if (attempt > 0) await wait(200 * 2 ** (attempt - 1));
    try {
      const session = await requestOnce(send, `${authUrl}/token?grant_type=refresh_token`, headers, refreshToken);
      return { data: { user: session.user, session }, error: null };
    } catch (err) {
      const error = err as RefreshFailure;
      const again = error.name === 'AuthRetryableFetchError' && Date.now() + 200 * 2 ** attempt - startedAt < TICK_MS;
      if (!again) return { data: { user: null, session: null }, error };
    }
  }
}
