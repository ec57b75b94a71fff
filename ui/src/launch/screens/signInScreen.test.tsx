import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { SignInScreen, type SignInActions } from './SignInScreen';
import { codeInput, signInErrorText, validate } from './signInForm';
import { SetupScreen, setupTitle } from './SetupScreen';
import { barFraction } from './LaunchShell';
import { OfflineScreen } from './OfflineScreen';
import { runWithMinimumDuration, setupViewFor } from '../setupView';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function actions(over: Partial<SignInActions> = {}): SignInActions {
  return {
    google: vi.fn(async () => {}),
    cancelGoogle: vi.fn(),
    signIn: vi.fn(async () => ({ error: null })),
    signUp: vi.fn(async () => ({ error: null })),
    verifySignup: vi.fn(async () => ({ error: null })),
    resendSignup: vi.fn(async () => ({ error: null })),
    resetPassword: vi.fn(async () => ({ error: null })),
    openLink: vi.fn(),
    ...over,
  };
}

const flush = () => act(async () => {
  for (let i = 0; i < 10; i++) await Promise.resolve();
});

describe('sign-in rules', () => {
  it('validates per mode', () => {
    const f = { email: 'a@b.co', password: 'sixsix', confirmation: 'sixsix', code: '' };
    expect(validate('signup', f).password).toBe('Use at least 8 characters.');
    expect(validate('signin', f)).toEqual({});
    expect(validate('signup', { ...f, password: 'longenough', confirmation: 'other' }).confirmation).toBe('Your passwords don’t match.');
    expect(validate('verify', { ...f, code: '12345' }).code).toBe('That code isn’t right. Try again.');
    expect(validate('forgot', { ...f, email: 'nope' }).email).toBe('Enter a valid email address.');
  });
  it('keeps the first six digits of the code', () => {
    expect(codeInput('12a-3 4b5678')).toBe('123456');
  });
  it.each([
    [null, 'Something went wrong. Please try again.'],
    ['Stop the current tracking session before switching accounts.', 'Stop the current tracking session before switching accounts.'],
    [{ message: 'Google sign-in timed out. Please try again.' }, 'Google sign-in timed out. Please try again.'],
    [{ message: 'Invalid login credentials' }, 'Your email or password isn’t right. Please try again.'],
    [{ message: 'weird internal thing' }, 'Something went wrong. Please try again.'],
  ])('error text of %j', (error, text) => expect(signInErrorText(error)).toBe(text));
});

describe('SignInScreen', () => {
  it('a sign-in of an unconfirmed address moves to verify and sends a new code', async () => {
    const a = actions({ signIn: vi.fn(async () => ({ error: { message: 'Email not confirmed' }, needsVerification: true })) });
    render(<SignInScreen actions={a} onAuthenticated={vi.fn()} initialMode="signin" />);
    fireEvent.change(screen.getByLabelText('Email address'), { target: { value: ' Ann@Example.com ' } });
    fireEvent.change(screen.getByLabelText('Password'), { target: { value: 'short' } });
    fireEvent.click(screen.getByRole('button', { name: 'Sign in' }));
    await flush();
    expect(a.signIn).toHaveBeenCalledWith('ann@example.com', 'short');
    expect(a.resendSignup).toHaveBeenCalledWith('ann@example.com');
    expect(screen.getByText('Your email isn’t verified yet. We sent you a new code.')).toBeTruthy();
    expect(screen.getByText('Resend code in 60s')).toBeTruthy();
  });

  it('an address that already has an account goes to sign-in with the notice', async () => {
    const a = actions({ signUp: vi.fn(async () => ({ error: null, alreadyRegistered: true })) });
    render(<SignInScreen actions={a} onAuthenticated={vi.fn()} initialMode="signup" />);
    fireEvent.change(screen.getByLabelText('Email address'), { target: { value: 'ann@example.com' } });
    fireEvent.change(screen.getByLabelText('Create password'), { target: { value: 'longenough' } });
    fireEvent.change(screen.getByLabelText('Confirm password'), { target: { value: 'longenough' } });
    fireEvent.click(screen.getByRole('button', { name: 'Create account' }));
    await flush();
    expect(screen.getByText('You already have an account with this email. Sign in instead.')).toBeTruthy();
    expect((screen.getByLabelText('Email address') as HTMLInputElement).value).toBe('ann@example.com');
  });

  it('a cancelled Google sign-in shows no error; the door tags the last method', async () => {
    const a = actions({ google: vi.fn(async () => Promise.reject(new Error('Google sign-in cancelled.'))) });
    const onAuthenticated = vi.fn();
    render(<SignInScreen actions={a} onAuthenticated={onAuthenticated} lastUsed="email" />);
    expect(screen.getByText('Last used')).toBeTruthy();
    // Its name reads as words, the tag apart from the label.
    expect(screen.getByRole('button', { name: 'Continue with email, last used' })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Continue with Google' }));
    await flush();
    expect(screen.queryByRole('alert')).toBeNull();
    expect(onAuthenticated).not.toHaveBeenCalled();
    expect((screen.getByRole('button', { name: 'Continue with Google' }) as HTMLButtonElement).disabled).toBe(false);
  });

  it('a link refused for a running session shows its sentence', async () => {
    const a = actions({ verifySignup: vi.fn(async () => ({ error: 'Stop the current tracking session before switching accounts.' })) });
    render(<SignInScreen actions={a} onAuthenticated={vi.fn()} initialEmail="ann@example.com" />);
    fireEvent.change(screen.getByLabelText('Verification code'), { target: { value: '12 34-56' } });
    fireEvent.click(screen.getByRole('button', { name: 'Verify email' }));
    await flush();
    expect(screen.getByText('Stop the current tracking session before switching accounts.')).toBeTruthy();
  });

  it('on the local service the code screen names its mailbox page instead of an e-mail', () => {
    const { unmount } = render(<SignInScreen actions={actions()} onAuthenticated={vi.fn()} initialEmail="ann@example.com" mailboxPage="http://127.0.0.1:54321/mailbox" />);
    expect(screen.getByRole('button', { name: 'http://127.0.0.1:54321/mailbox' })).toBeTruthy();
    expect(screen.queryByText(/sent to/)).toBeNull();
    unmount();
    render(<SignInScreen actions={actions()} onAuthenticated={vi.fn()} initialEmail="ann@example.com" mailboxPage={null} />);
    expect(screen.getByText(/Enter the six-digit code sent to/)).toBeTruthy();
  });

  it('the resend cooldown counts down and is disabled', async () => {
    vi.useFakeTimers();
    render(<SignInScreen actions={actions()} onAuthenticated={vi.fn()} initialMode="signup" />);
    fireEvent.change(screen.getByLabelText('Email address'), { target: { value: 'ann@example.com' } });
    fireEvent.change(screen.getByLabelText('Create password'), { target: { value: 'longenough' } });
    fireEvent.change(screen.getByLabelText('Confirm password'), { target: { value: 'longenough' } });
    fireEvent.click(screen.getByRole('button', { name: 'Create account' }));
    await flush();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1000);
    });
    const link = screen.getByRole('button', { name: 'Resend code in 59s' }) as HTMLButtonElement;
    expect(link.disabled).toBe(true);
  });
});

describe('setup and launch screens', () => {
  const now = Date.UTC(2026, 0, 1);
  it.each([
    ['signup', new Date(now - 86_400_000).toISOString(), 'new'],
    ['signin', new Date(now).toISOString(), 'returning'],
    ['google', new Date(now - 300_000).toISOString(), 'new'],
    ['google', new Date(now - 86_400_000).toISOString(), 'returning'],
    ['google', 'not a date', 'new'],
  ] as const)('%s, created %s: %s', (method, created, kind) => {
    expect(setupViewFor(method, { email: 'gale@example.com', user_metadata: { full_name: 'Gale Storm' }, created_at: created }, now).kind).toBe(kind);
  });
  it('titles', () => {
    expect(setupTitle({ kind: 'new', name: 'Gale' })).toEqual(['Setting up', 'Vantory.']);
    expect(setupTitle({ kind: 'returning', name: 'Gale' })).toEqual(['Welcome back,', 'Gale.']);
    expect(setupTitle({ kind: 'returning', name: '' })).toEqual(['Welcome', 'back.']);
  });
  it('bars', () => {
    expect(barFraction(1)).toBe(0.04);
    expect(barFraction(130)).toBe(1);
    expect(barFraction(-5, 0)).toBe(0);
  });
  it('a quick setup still shows for 2,600 ms, and a failing one never rejects', async () => {
    vi.useFakeTimers();
    let done = false;
    const onError = vi.fn();
    void runWithMinimumDuration(async () => Promise.reject(new Error('x')), { onError }).then(() => (done = true));
    await vi.advanceTimersByTimeAsync(2599);
    expect(done).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(done).toBe(true);
    expect(onError).toHaveBeenCalledTimes(1);
  });
  it('the setup screen shows the restore progress and the working bar', () => {
    const { container, rerender } = render(<SetupScreen setup={{ kind: 'new', name: '' }} restore={{ title: 'x', progress: 130 }} />);
    expect((container.querySelector('.launch-bar__fill') as HTMLElement).style.width).toBe('100%');
    rerender(<SetupScreen setup={{ kind: 'new', name: '' }} restore={{ title: 'x', progress: -5 }} />);
    expect((container.querySelector('.launch-bar__fill') as HTMLElement).style.width).toBe('0%');
    cleanup();
    const fresh = render(<SetupScreen setup={{ kind: 'new', name: '' }} />);
    expect(fresh.container.querySelector('.launch-bar--working')).toBeTruthy();
  });
  it('the offline screen ignores a second retry while checking', () => {
    const retry = vi.fn();
    render(<OfflineScreen checking onRetry={retry} />);
    fireEvent.click(screen.getByRole('button', { name: 'Checking…' }));
    expect(retry).not.toHaveBeenCalled();
  });
});
