// The sign-in screen's rules, free of the screen: messages, validation, the
// form's error text and the last sign-in method.
import { mapAuthError, MIN_PASSWORD_LENGTH } from '../../cloud/authErrors';
import { isValidEmail } from '../../cloud/email';

export type SignInMode = 'door' | 'signin' | 'signup' | 'verify' | 'forgot' | 'reset-sent';
export type SignInMethod = 'signin' | 'signup' | 'google' | 'session';
export type LastUsed = 'google' | 'email' | null;

export const SIGN_IN_MESSAGES = {
  email: 'Enter a valid email address.',
  password: 'Enter your password.',
  passwordLength: `Use at least ${MIN_PASSWORD_LENGTH} characters.`,
  confirmationMissing: 'Confirm your password.',
  confirmationMismatch: 'Your passwords don’t match.',
  code: 'That code isn’t right. Try again.',
  alreadyRegistered: 'You already have an account with this email. Sign in instead.',
  verifyResent: 'Your email isn’t verified yet. We sent you a new code.',
  verifyNotResent: 'Your email isn’t verified yet. Enter the code from our email, or send a new one.',
  codeResent: 'We sent you a new code.',
  unknown: 'Something went wrong. Please try again.',
} as const;

export const PASSWORD_HINT = `Use at least ${MIN_PASSWORD_LENGTH} characters. Spaces and longer passphrases work too.`;

export const HEADINGS: Record<SignInMode, [string, string]> = {
  door: ['Let’s get you', 'started.'],
  signin: ['Sign in with', 'email.'],
  signup: ['Create your', 'account.'],
  verify: ['Check your', 'email.'],
  forgot: ['Forgot your', 'password?'],
  'reset-sent': ['Check your', 'inbox.'],
};

export const SUBMIT_LABELS: Partial<Record<SignInMode, string>> = {
  signin: 'Sign in',
  signup: 'Create account',
  verify: 'Verify email',
  forgot: 'Send reset link',
};

export interface FormFields {
  email: string;
  password: string;
  confirmation: string;
  code: string;
}
export type FieldErrors = Partial<Record<'email' | 'password' | 'confirmation' | 'code' | 'form', string>>;
export const FIELD_ORDER = ['email', 'password', 'confirmation', 'code'] as const;

export function validate(mode: SignInMode, f: FormFields): FieldErrors {
  const errors: FieldErrors = {};
  const checkEmail = mode === 'signin' || mode === 'signup' || mode === 'forgot';
  if (checkEmail && !isValidEmail(f.email)) errors.email = SIGN_IN_MESSAGES.email;
  if (mode === 'signin' || mode === 'signup') {
    if (f.password === '') errors.password = SIGN_IN_MESSAGES.password;
    else if (mode === 'signup' && f.password.length < MIN_PASSWORD_LENGTH) errors.password = SIGN_IN_MESSAGES.passwordLength;
  }
  if (mode === 'signup') {
    if (f.confirmation === '') errors.confirmation = SIGN_IN_MESSAGES.confirmationMissing;
    else if (f.confirmation !== f.password) errors.confirmation = SIGN_IN_MESSAGES.confirmationMismatch;
  }
  if (mode === 'verify' && !/^\d{6}$/.test(f.code)) errors.code = SIGN_IN_MESSAGES.code;
  return errors;
}

/** Digits only, at most six. */
export const codeInput = (typed: string) => typed.replace(/\D/g, '').slice(0, 6);

const SHOWN_AS_IS = [
  'Stop the current tracking session before switching accounts',
  'Could not activate local data for this account',
  'Verification did not return a session',
  'Google sign-in timed out',
  'Google sign-in is already in progress',
];

export function signInErrorText(error: unknown): string {
  if (error == null) return SIGN_IN_MESSAGES.unknown;
  const e = typeof error === 'string' ? { message: error } : error;
  const mapped = mapAuthError(e);
  if (mapped) return mapped;
  const message = String((e as { message?: unknown }).message ?? '').trim();
  if (SHOWN_AS_IS.some((start) => message === start || new RegExp(`^${start}\\b`).test(message))) return message;
  return SIGN_IN_MESSAGES.unknown;
}

export const LAST_SIGN_IN_KEY = 'vantory:last-sign-in';

export function readLastSignIn(): LastUsed {
  try {
    const v = localStorage.getItem(LAST_SIGN_IN_KEY);
    return v === 'google' || v === 'email' ? v : null;
  } catch {
    return null;
  }
}

export function recordLastSignIn(method: SignInMethod): void {
  const value = method === 'google' ? 'google' : method === 'signin' || method === 'signup' ? 'email' : null;
  if (!value) return;
  try {
    localStorage.setItem(LAST_SIGN_IN_KEY, value);
  } catch {
    // a full or refused storage only loses the hint
  }
}
