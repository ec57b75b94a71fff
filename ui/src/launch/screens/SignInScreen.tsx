// The tracker window's one screen for every account step: the door, e-mail
// sign-in, account creation, the six-digit code, and the password reset.
import './cloudScreens.css';
import { useEffect, useRef, useState, type FormEvent, type ReactNode } from 'react';
import { ArrowLeft, Mail } from 'lucide-react';
import { isEmailNotConfirmedError, isAlreadyRegisteredError } from '../../cloud/authErrors';
import { normalizeEmail } from '../../cloud/email';
import { AccountLayout } from './AccountLayout';
import { PasswordField } from './PasswordField';
import {
  FIELD_ORDER,
  HEADINGS,
  PASSWORD_HINT,
  SIGN_IN_MESSAGES,
  SUBMIT_LABELS,
  codeInput,
  signInErrorText,
  validate,
  type FieldErrors,
  type LastUsed,
  type SignInMethod,
  type SignInMode,
} from './signInForm';

type Outcome = { error?: unknown } | void;

export interface SignInActions {
  google: () => Promise<void>;
  cancelGoogle: () => void;
  signIn: (email: string, password: string) => Promise<{ error: unknown; needsVerification?: boolean }>;
  signUp: (email: string, password: string) => Promise<{ error: unknown; alreadyRegistered?: boolean }>;
  verifySignup: (email: string, code: string) => Promise<{ error: unknown }>;
  resendSignup: (email: string) => Promise<{ error: unknown }>;
  resetPassword: (email: string) => Promise<{ error: unknown }>;
  openLink: (address: string) => void;
}

export interface SignInScreenProps {
  actions: SignInActions;
  onAuthenticated: (method: SignInMethod) => void;
  accountName?: string | null;
  initialEmail?: string | null;
  initialMode?: SignInMode;
  lastUsed?: LastUsed;
  aside?: ReactNode;
  onOpenLegal?: (doc: 'terms' | 'privacy') => void;
  /** The local cloud service's mailbox page, where its "sent" mail is kept; none for a hosted service. */
  mailboxPage?: string | null;
}

export const RESEND_COOLDOWN_MS = 60_000;

export function SignInScreen(props: SignInScreenProps) {
  const { actions, onAuthenticated, accountName, lastUsed, aside, mailboxPage } = props;
  const [mode, setMode] = useState<SignInMode>(props.initialMode ?? (props.initialEmail ? 'verify' : 'door'));
  const [email, setEmail] = useState(props.initialEmail ?? '');
  const [password, setPassword] = useState('');
  const [confirmation, setConfirmation] = useState('');
  const [code, setCode] = useState('');
  const [errors, setErrors] = useState<FieldErrors>({});
  const [notice, setNotice] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [googleOpening, setGoogleOpening] = useState(false);
  const [cooldownEnd, setCooldownEnd] = useState(0);
  const [now, setNow] = useState(() => Date.now());
  const running = useRef(false);
  const alive = useRef(true);
  const fieldRefs = useRef<Record<string, HTMLInputElement | null>>({});

  useEffect(() => {
    alive.current = true;
    return () => {
      alive.current = false;
    };
  }, []);

  useEffect(() => {
    if (cooldownEnd <= Date.now()) return;
    const timer = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(timer);
  }, [cooldownEnd]);
  const secondsLeft = Math.max(0, Math.ceil((cooldownEnd - now) / 1000));

  const clearSecrets = () => {
    setPassword('');
    setConfirmation('');
    setCode('');
  };
  const switchMode = (next: SignInMode, nextNotice: string | null = null) => {
    clearSecrets();
    setErrors({});
    setNotice(nextNotice);
    setMode(next);
  };
  const startCooldown = () => {
    setCooldownEnd(Date.now() + RESEND_COOLDOWN_MS);
    setNow(Date.now());
  };

  // One action at a time; a removed screen is not updated.
  const act = async (run: () => Promise<Outcome>) => {
    if (running.current) return;
    running.current = true;
    setBusy(true);
    setErrors({});
    try {
      await run();
    } catch (err) {
      if (alive.current) setErrors({ form: signInErrorText(err) });
    } finally {
      running.current = false;
      if (alive.current) {
        setBusy(false);
        setGoogleOpening(false);
      }
    }
  };

  const submit = (e: FormEvent) => {
    e.preventDefault();
    if (running.current) return;
    const found = validate(mode, { email, password, confirmation, code });
    const first = FIELD_ORDER.find((f) => found[f]);
    if (first) {
      setErrors(found);
      fieldRefs.current[first]?.focus();
      return;
    }
    setNotice(null);
    const address = normalizeEmail(email);
    void act(async () => {
      if (mode === 'signin') {
        const r = await actions.signIn(address, password);
        if (!alive.current) return;
        if (r.error && (r.needsVerification || isEmailNotConfirmedError(r.error))) {
          setEmail(address);
          switchMode('verify');
          const resend = await actions.resendSignup(address);
          if (!alive.current) return;
          if (resend.error) {
            setNotice(SIGN_IN_MESSAGES.verifyNotResent);
            setErrors({ form: signInErrorText(resend.error) });
          } else {
            setNotice(SIGN_IN_MESSAGES.verifyResent);
            startCooldown();
          }
        } else if (r.error) setErrors({ form: signInErrorText(r.error) });
        else {
          clearSecrets();
          onAuthenticated('signin');
        }
      } else if (mode === 'signup') {
        const r = await actions.signUp(address, password);
        if (!alive.current) return;
        if (r.alreadyRegistered || (r.error && isAlreadyRegisteredError(r.error))) {
          setEmail(address);
          switchMode('signin', SIGN_IN_MESSAGES.alreadyRegistered);
        } else if (r.error) setErrors({ form: signInErrorText(r.error) });
        else {
          setEmail(address);
          switchMode('verify');
          startCooldown();
        }
      } else if (mode === 'verify') {
        const r = await actions.verifySignup(address, code);
        if (!alive.current) return;
        if (r.error) setErrors({ code: signInErrorText(r.error) });
        else {
          clearSecrets();
          onAuthenticated('signup');
        }
      } else if (mode === 'forgot') {
        const r = await actions.resetPassword(address);
        if (!alive.current) return;
        if (r.error) setErrors({ form: signInErrorText(r.error) });
        else {
          setEmail(address);
          switchMode('reset-sent');
        }
      }
    });
  };

  const resend = () => {
    if (secondsLeft > 0) return;
    void act(async () => {
      const r = await actions.resendSignup(normalizeEmail(email));
      if (!alive.current) return;
      if (r.error) setErrors({ form: signInErrorText(r.error) });
      else {
        clearSecrets();
        setNotice(SIGN_IN_MESSAGES.codeResent);
        startCooldown();
      }
    });
  };

  const google = () => {
    if (running.current) return;
    setGoogleOpening(true);
    void act(async () => {
      try {
        await actions.google();
      } catch (err) {
        const message = String((err as { message?: unknown })?.message ?? err);
        if (/cancelled/i.test(message)) return;
        throw err;
      }
      if (alive.current) onAuthenticated('google');
    });
  };

  const go = (next: SignInMode) => () => {
    if (!running.current) switchMode(next);
  };
  const edit = (field: 'email' | 'password' | 'confirmation', set: (v: string) => void) => (v: string) => {
    set(v);
    setErrors((e) => ({ ...e, [field]: undefined, form: undefined }));
  };
  const bind = (name: string) => (el: HTMLInputElement | null) => {
    fieldRefs.current[name] = el;
  };

  const [title, emphasis] = HEADINGS[mode];
  const emailField = (
    <div className="signin-field">
      <label htmlFor="signin-email">Email address</label>
      <input
        id="signin-email"
        ref={bind('email')}
        type="email"
        autoComplete="email"
        placeholder="you@example.com"
        autoFocus={mode === 'signin'}
        value={email}
        onChange={(e) => edit('email', setEmail)(e.target.value)}
        aria-invalid={Boolean(errors.email)}
      />
      {errors.email && <p className="signin-field__error">{errors.email}</p>}
    </div>
  );
  const submitLabel = busy ? 'One moment…' : SUBMIT_LABELS[mode];
  const formFooter = (
    <>
      {errors.form && (
        <p className="signin-form__error" role="alert">
          {errors.form}
        </p>
      )}
      {notice && (
        <p className="signin-form__notice" role="status" aria-live="polite">
          {notice}
        </p>
      )}
    </>
  );

  // The local cloud service mails nothing: say where its mail is kept.
  const mailboxNote = mailboxPage ? (
    <p className="signin-mailbox">
      The cloud service on this computer sends no mail; it keeps it on its mailbox page:{' '}
      <button type="button" className="link-button signin-mailbox__link" onClick={() => actions.openLink(mailboxPage)}>
        {mailboxPage}
      </button>
    </p>
  ) : null;

  let body: ReactNode;
  if (mode === 'door') {
    body = (
      <div className="signin-door">
        <p className="signin-subtitle">Time tracking that follows your work.</p>
        {accountName ? (
          <button type="button" className="button button--primary button--full-width" onClick={() => onAuthenticated('session')}>
            Continue as {accountName}
          </button>
        ) : (
          <>
            <button type="button" className="button button--primary button--full-width" onClick={google} disabled={busy}
              aria-label={lastUsed === 'google' && !googleOpening ? 'Continue with Google, last used' : undefined}>
              {googleOpening ? 'Opening your browser…' : 'Continue with Google'}
              {lastUsed === 'google' && !googleOpening && <span className="signin-tag">Last used</span>}
            </button>
            {googleOpening && (
              <button type="button" className="link-button" onClick={actions.cancelGoogle}>
                Cancel browser sign-in
              </button>
            )}
            <button type="button" className="button button--secondary button--full-width" onClick={go('signin')}
              aria-label={lastUsed === 'email' ? 'Continue with email, last used' : undefined}>
              Continue with email
              {lastUsed === 'email' && <span className="signin-tag">Last used</span>}
            </button>
          </>
        )}
        {formFooter}
        <p className="signin-legal">
          By continuing, you agree to our{' '}
          <button type="button" className="link-button" onClick={() => props.onOpenLegal?.('terms')}>
            Terms of Service
          </button>{' '}
          and{' '}
          <button type="button" className="link-button" onClick={() => props.onOpenLegal?.('privacy')}>
            Privacy Policy
          </button>
          .
        </p>
      </div>
    );
  } else if (mode === 'reset-sent') {
    body = (
      <div className="signin-reset-sent">
        <Mail aria-hidden="true" />
        <p>
          If an account uses <strong>{email}</strong>, you’ll receive a link to reset its password.
        </p>
        {mailboxNote}
        <button type="button" className="button button--primary button--full-width" onClick={go('signin')}>
          Back to sign in
        </button>
        <p>
          Wrong address?{' '}
          <button type="button" className="link-button" onClick={go('forgot')}>
            Try another email
          </button>
        </p>
        {formFooter}
      </div>
    );
  } else {
    body = (
      <form className="signin-form" onSubmit={submit} noValidate>
        {mode === 'signin' && (
          <button type="button" className="signin-back" aria-label="Back" onClick={go('door')}>
            <ArrowLeft aria-hidden="true" />
          </button>
        )}
        {mode === 'forgot' && <p>Enter your email and we’ll send you a reset link.</p>}
        {mode === 'verify' &&
          (mailboxPage ? (
            <p>
              Enter the six-digit code for <strong>{email}</strong>.
            </p>
          ) : (
            <p>
              Enter the six-digit code sent to <strong>{email}</strong>.
            </p>
          ))}
        {mode === 'verify' && mailboxNote}
        {(mode === 'signin' || mode === 'signup' || mode === 'forgot') && emailField}
        {mode === 'signin' && (
          <>
            <PasswordField
              id="signin-password"
              label="Password"
              placeholder="Enter your password"
              autoComplete="current-password"
              value={password}
              onChange={edit('password', setPassword)}
              error={errors.password}
              inputRef={bind('password')}
            />
            <button type="button" className="link-button" onClick={go('forgot')}>
              Forgot password?
            </button>
          </>
        )}
        {mode === 'signup' && (
          <>
            <PasswordField
              id="signup-password"
              label="Create password"
              placeholder="At least 8 characters"
              autoComplete="new-password"
              value={password}
              onChange={edit('password', setPassword)}
              error={errors.password}
              inputRef={bind('password')}
            />
            <PasswordField
              id="signup-confirmation"
              label="Confirm password"
              autoComplete="new-password"
              value={confirmation}
              onChange={edit('confirmation', setConfirmation)}
              error={errors.confirmation}
              hint={PASSWORD_HINT}
              inputRef={bind('confirmation')}
            />
          </>
        )}
        {mode === 'verify' && (
          <div className="signin-field">
            <label htmlFor="signin-code">Verification code</label>
            <input
              id="signin-code"
              ref={bind('code')}
              inputMode="numeric"
              autoComplete="one-time-code"
              placeholder="000000"
              autoFocus
              value={code}
              onChange={(e) => {
                setCode(codeInput(e.target.value));
                setErrors({});
              }}
              aria-invalid={Boolean(errors.code)}
            />
            {errors.code && <p className="signin-field__error">{errors.code}</p>}
          </div>
        )}
        <button type="submit" className="button button--primary button--full-width" disabled={busy}>
          {submitLabel}
        </button>
        {formFooter}
        {mode === 'signin' && (
          <p>
            New to Vantory?{' '}
            <button type="button" className="link-button" onClick={go('signup')}>
              Create an account
            </button>
          </p>
        )}
        {mode === 'signup' && (
          <p>
            Already have an account?{' '}
            <button type="button" className="link-button" onClick={go('signin')}>
              Sign in
            </button>
          </p>
        )}
        {mode === 'verify' && (
          <p className="signin-links">
            <button type="button" className="link-button" onClick={go('signup')}>
              Change email
            </button>
            <button type="button" className="link-button" onClick={resend} disabled={secondsLeft > 0 || busy}>
              {secondsLeft > 0 ? `Resend code in ${secondsLeft}s` : 'Resend code'}
            </button>
          </p>
        )}
        {mode === 'forgot' && (
          <button type="button" className="link-button" onClick={go('signin')}>
            Back to sign in
          </button>
        )}
      </form>
    );
  }

  return (
    <AccountLayout screenId={mode === 'door' ? 'welcome' : 'account'} focusKey={mode} busy={busy} title={title} emphasis={emphasis} brand={mode === 'door'} aside={aside}>
      {body}
    </AccountLayout>
  );
}
