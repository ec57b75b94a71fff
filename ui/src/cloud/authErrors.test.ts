import { describe, expect, it } from 'vitest';
import { AuthApiError, AuthRetryableFetchError, AuthSessionMissingError, AuthUnknownError } from '@supabase/supabase-js';
import { classifyRefreshFailure, isNetworkLikeError, mapAuthError } from './authErrors';

describe('mapAuthError', () => {
  const cases: [string, unknown, string | null][] = [
    ['no error', null, null],
    ['stub client', { message: 'Supabase disabled' }, 'Sign-in isn’t set up in this build: its Supabase settings are missing from .env.'],
    ['WebKitGTK', new TypeError('Load failed'), 'Couldn’t connect. Check your connection and try again.'],
    ['chromium', { message: 'Failed to fetch' }, 'Couldn’t connect. Check your connection and try again.'],
    ['Node', { message: 'fetch failed' }, 'Couldn’t connect. Check your connection and try again.'],
    ['retryable', new AuthRetryableFetchError('HTTP 503', 503), 'Couldn’t connect. Check your connection and try again.'],
    ['refused', { message: 'connect ECONNREFUSED 127.0.0.1:1' }, 'Couldn’t connect. Check your connection and try again.'],
    ['not confirmed code', { message: 'x', code: 'email_not_confirmed' }, 'Verify your email first. Enter the code we sent you.'],
    ['not confirmed text', { message: 'Email not confirmed' }, 'Verify your email first. Enter the code we sent you.'],
    ['otp expired', { message: 'x', code: 'otp_expired' }, 'That code isn’t right, or it has expired. Try again, or send a new one.'],
    ['token invalid', { message: 'Token has expired or is invalid' }, 'That code isn’t right, or it has expired. Try again, or send a new one.'],
    ['length', { message: 'Password should be at least 6 characters' }, 'Use at least 8 characters.'],
    ['weak', { message: 'x', code: 'weak_password' }, 'That password has appeared in a known data breach. Please choose a different one.'],
    ['pwned', { message: 'Password is known to be weak' }, 'That password has appeared in a known data breach. Please choose a different one.'],
    ['exists', { message: 'x', code: 'user_already_exists' }, 'An account with this email already exists. Try signing in instead.'],
    ['registered', { message: 'User already registered' }, 'An account with this email already exists. Try signing in instead.'],
    ['credentials', { message: 'x', code: 'invalid_credentials' }, 'Your email or password isn’t right. Please try again.'],
    ['invalid login', { message: 'Invalid login credentials' }, 'Your email or password isn’t right. Please try again.'],
    ['rate', { message: 'x', code: 'over_email_send_rate_limit' }, 'Too many attempts. Please wait a minute and try again.'],
    ['too many', { message: 'Too many requests' }, 'Too many attempts. Please wait a minute and try again.'],
    ['signups', { message: 'Signups not allowed for this instance' }, 'New accounts can’t be created right now. Please try again later.'],
    ['address', { message: 'x', code: 'email_address_invalid' }, 'Enter a valid email address.'],
    ['validate', { message: 'Unable to validate email address: invalid format' }, 'Enter a valid email address.'],
    ['other', { message: 'Something odd' }, null],
    // First match wins: a network word beats a code.
    ['order', { message: 'Failed to fetch', code: 'invalid_credentials' }, 'Couldn’t connect. Check your connection and try again.'],
  ];
  it.each(cases)('%s', (_label, error, sentence) => {
    expect(mapAuthError(error)).toBe(sentence);
  });
  it('knows the network words', () => {
    expect(isNetworkLikeError({ name: 'AuthRetryableFetchError', message: '' })).toBe(true);
    expect(isNetworkLikeError({ message: 'Invalid login credentials' })).toBe(false);
  });
});

describe('classifyRefreshFailure', () => {
  const cases: [string, unknown, 'offline' | 'revoked'][] = [
    ['WebKitGTK', new AuthRetryableFetchError('Load failed', 0), 'offline'],
    ['chromium', new AuthRetryableFetchError('Failed to fetch', 0), 'offline'],
    ['Node', new AuthRetryableFetchError('fetch failed', 0), 'offline'],
    ['thrown TypeError', new TypeError('Load failed'), 'offline'],
    ['500 JSON', new AuthApiError('boom', 500, 'unexpected_failure'), 'offline'],
    ['503', new AuthRetryableFetchError('HTTP 503', 503), 'offline'],
    ['HTML page', new AuthUnknownError('Unexpected token <', new SyntaxError('x')), 'offline'],
    ['bad JSON', new AuthUnknownError('JSON.parse: bad', {}), 'offline'],
    ['timeout', new Error('session refresh timeout after 8000ms'), 'offline'],
    ['400 without a code', new AuthApiError('bad', 400, undefined), 'offline'],
    ['400 other code', new AuthApiError('bad', 400, 'validation_failed'), 'offline'],
    ['429', new AuthApiError('slow', 429, 'over_request_rate_limit'), 'offline'],
    ['not found', new AuthApiError('Invalid Refresh Token: Refresh Token Not Found', 400, 'refresh_token_not_found'), 'revoked'],
    ['already used', new AuthApiError('Invalid Refresh Token: Already Used', 400, 'refresh_token_already_used'), 'revoked'],
    ['session missing', new AuthSessionMissingError(), 'revoked'],
    ['401 session expired', new AuthApiError('x', 401, 'session_expired'), 'revoked'],
    ['403 user banned', new AuthApiError('x', 403, 'user_banned'), 'revoked'],
    ['403 user not found', new AuthApiError('x', 403, 'user_not_found'), 'revoked'],
    ['plain object refusal', { status: 400, code: 'refresh_token_not_found', message: 'x' }, 'revoked'],
    ['no error at all', undefined, 'offline'],
  ];
  it.each(cases)('%s', (_label, error, status) => {
    expect(classifyRefreshFailure(error)).toBe(status);
  });
});
