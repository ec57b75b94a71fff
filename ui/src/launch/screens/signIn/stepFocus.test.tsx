// Between the form's steps the e-mail field keeps the focus a person gave it, a
// step that focuses a field of its own takes it, and otherwise the new step's
// heading does: never the page's body.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { SignInScreen } from '../SignInScreen';
import type { SignInActions } from './signInProps';

afterEach(cleanup);

const actions = (signUp: SignInActions['signUp']): SignInActions => ({
  google: vi.fn(async () => {}),
  cancelGoogle: vi.fn(),
  signIn: vi.fn(async () => ({ error: null })),
  signUp,
  verifySignup: vi.fn(async () => ({ error: null })),
  resendSignup: vi.fn(async () => ({ error: null })),
  resetPassword: vi.fn(async () => ({ error: null })),
  openLink: vi.fn(),
});

describe('the focus from step to step', () => {
  it.each([
    ['the e-mail field, to sign-in by its link', '#signin-email', 'link', '#signin-email'],
    ['the submit button, to sign-in for a known address: its heading', 'button[type=submit]', 'submit', 'h1'],
    ['the submit button, to the code step that focuses its field', 'button[type=submit]', 'verify', '#signin-code'],
  ] as const)('%s', async (_, focused, road, expected) => {
    const signUp = vi.fn(async () => (road === 'verify' ? { error: null } : { error: null, alreadyRegistered: true }));
    const { container } = render(<SignInScreen actions={actions(signUp)} onAuthenticated={vi.fn()} initialMode="signup" />);
    const q = (sel: string) => container.querySelector(sel) as HTMLElement;
    fireEvent.change(q('#signin-email'), { target: { value: 'ann@example.com' } });
    fireEvent.change(q('#signup-password'), { target: { value: 'longenough' } });
    fireEvent.change(q('#signup-confirmation'), { target: { value: 'longenough' } });
    q(focused).focus();
    if (road === 'link') fireEvent.click([...container.querySelectorAll('button')].find((b) => b.textContent === 'Sign in')!);
    else fireEvent.submit(q('form'));
    await act(async () => {
      for (let i = 0; i < 10; i++) await Promise.resolve();
    });
    expect(document.activeElement).toBe(q(expected));
    expect(q('h1').textContent).toBe(road === 'verify' ? 'Check your email.' : 'Sign in with email.');
  });

  it.each([
    ['signin', 'Create an account', 'Create your account.'],
    ['signup', 'Sign in', 'Sign in with email.'],
    ['signin', 'Forgot password?', 'Forgot your password?'],
  ] as const)('from %s, the link %j focuses the next step\'s heading', (mode, link, heading) => {
    const { container } = render(<SignInScreen actions={actions(vi.fn(async () => ({ error: null })))} onAuthenticated={vi.fn()} initialMode={mode} />);
    const button = [...container.querySelectorAll('button')].find((b) => b.textContent === link)!;
    button.focus();
    fireEvent.click(button);
    const h1 = container.querySelector('h1')!;
    expect(document.activeElement).toBe(h1);
    expect(h1.tabIndex).toBe(-1);
    expect(h1.textContent).toBe(heading);
  });
});
