// The hosted backend's auth failures: the sentences shown for them, and the
// one question the restore asks of a failure: was the session refused, or
// was the service merely out of reach?

export interface AuthErrorLike {
  message?: unknown;
  code?: unknown;
  name?: unknown;
  status?: unknown;
}

export const MIN_PASSWORD_LENGTH = 8;
/** The error a cancelled Google sign-in ends with. */
export const GOOGLE_SIGN_IN_CANCELLED = 'Google sign-in cancelled.';

const lower = (v: unknown) => (typeof v === 'string' ? v.toLowerCase() : '');

function parts(error: unknown): { message: string; code: string; name: string; status: number | undefined } {
  if (error == null) return { message: '', code: '', name: '', status: undefined };
  if (typeof error === 'string') return { message: error.toLowerCase(), code: '', name: '', status: undefined };
  const e = error as AuthErrorLike;
  return {
    message: lower(e.message),
    code: lower(e.code),
    name: typeof e.name === 'string' ? e.name : '',
    status: typeof e.status === 'number' ? e.status : undefined,
  };
}

const NETWORK_WORDS = [
  'failed to fetch',
  'networkerror',
  'network request failed',
  'load failed',
  'fetch failed',
  'err_internet_disconnected',
  'enotfound',
  'econnrefused',
  'econnreset',
];

/** A failure to reach the service at all (WebKitGTK, chromium and Node words). */
export function isNetworkLikeError(error: unknown): boolean {
  const { message, name } = parts(error);
  return name === 'AuthRetryableFetchError' || NETWORK_WORDS.some((w) => message.includes(w));
}

export function isEmailNotConfirmedError(error: unknown): boolean {
  const { message, code } = parts(error);
  return code === 'email_not_confirmed' || message.includes('email not confirmed');
}

export function isAlreadyRegisteredError(error: unknown): boolean {
  const { message, code } = parts(error);
  return code === 'user_already_exists' || message.includes('already registered') || message.includes('already been registered');
}

/** The sentence for an auth failure, or null when the caller must decide. */
export function mapAuthError(error: unknown): string | null {
  if (error == null) return null;
  const { message, code } = parts(error);
  if (message === 'supabase disabled') return 'Sign-in isn’t set up in this build: its Supabase settings are missing from .env.';
  if (isNetworkLikeError(error)) return 'Couldn’t connect. Check your connection and try again.';
  if (isEmailNotConfirmedError(error)) return 'Verify your email first. Enter the code we sent you.';
  if (code === 'otp_expired' || ['token has expired', 'token is invalid', 'invalid otp'].some((w) => message.includes(w))) {
    return 'That code isn’t right, or it has expired. Try again, or send a new one.';
  }
  if (message.includes('password should be at least')) return `Use at least ${MIN_PASSWORD_LENGTH} characters.`;
  if (code === 'weak_password' || ['leaked', 'pwned', 'known to be'].some((w) => message.includes(w))) {
    return 'That password has appeared in a known data breach. Please choose a different one.';
  }
  if (isAlreadyRegisteredError(error)) return 'An account with this email already exists. Try signing in instead.';
  if (code === 'invalid_credentials' || message.includes('invalid login')) return 'Your email or password isn’t right. Please try again.';
  if (code === 'over_email_send_rate_limit' || message.includes('rate limit') || message.includes('too many')) {
    return 'Too many attempts. Please wait a minute and try again.';
  }
  if (code === 'signup_disabled' || message.includes('signups not allowed')) {
    return 'New accounts can’t be created right now. Please try again later.';
  }
  if (code === 'email_address_invalid' || message.includes('unable to validate email address')) return 'Enter a valid email address.';
  return null;
}

// Codes with which the service refuses a stored session for good.
const REFUSAL_CODES = new Set([
  'refresh_token_not_found',
  'refresh_token_already_used',
  'session_not_found',
  'session_expired',
  'user_not_found',
  'user_banned',
  'bad_jwt',
  'invalid_refresh_token',
]);
const REFUSAL_STATUS = new Set([400, 401, 403]);

/**
 * How a failed refresh of the stored session counts. Only an answer of the
 * service that refuses the refresh token, the session or the user (a 400,
 * 401 or 403 carrying such a code) is "revoked"; anything else (no
 * connection, a 5xx, an HTML page, a body that is not JSON, a timeout) is
 * "offline", and the stored session is kept for a later try.
 */
export function classifyRefreshFailure(error: unknown): 'offline' | 'revoked' {
  const { code, status, name } = parts(error);
  if (status === undefined || !REFUSAL_STATUS.has(status)) return 'offline';
  // The client's own name for a "session_not_found" answer.
  if (name === 'AuthSessionMissingError') return 'revoked';
  if (REFUSAL_CODES.has(code) || /refresh[_ ]token|session|user/.test(code)) return 'revoked';
  return 'offline';
}
