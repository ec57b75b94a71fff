// The state every step of the sign-in screen shares: the step shown, the typed
// fields, the errors and notice, one action at a time, and the resend cooldown.
import { useEffect, useLayoutEffect, useRef, useState, type FormEvent } from 'react';
import { normalizeEmail } from '../../../cloud/email';
import { FIELD_ORDER, signInErrorText, validate, type FieldErrors, type SignInMode } from '../signInForm';

export type Outcome = { error?: unknown } | void;

export const RESEND_COOLDOWN_MS = 60_000;

const isTextField = (el: Element) =>
  el.tagName === 'TEXTAREA' || (el.tagName === 'INPUT' && !['button', 'checkbox', 'radio', 'range', 'submit'].includes((el as HTMLInputElement).type));

export function useSignInState(initialMode: SignInMode | undefined, initialEmail: string | null | undefined) {
  const [mode, setMode] = useState<SignInMode>(initialMode ?? (initialEmail ? 'verify' : 'door'));
  // The step before this one: the e-mail field keeps its place (and the focus it
  // had) between the form's own steps, so only a step from elsewhere focuses it.
  const [previous, setPrevious] = useState<SignInMode | null>(null);
  const [email, setEmail] = useState(initialEmail ?? '');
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
  const submitRef = useRef<HTMLButtonElement | null>(null);
  const carry = useRef(false);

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

  // On every step change the focus goes into the new step: a text field of the
  // form that holds it keeps it (the e-mail field is the form's own from step to
  // step, so the one typed in holds the focus in the next step too), else the
  // step's element marked to take focus, else the heading.
  const headingRef = useRef<HTMLHeadingElement | null>(null);
  const shownMode = useRef(mode);
  useLayoutEffect(() => {
    const held = carry.current;
    carry.current = false;
    if (shownMode.current === mode) return;
    shownMode.current = mode;
    const form = headingRef.current?.parentElement;
    const active = document.activeElement;
    if (active && form?.contains(active) && isTextField(active)) return;
    if (held && fieldRefs.current.email) return fieldRefs.current.email.focus();
    (form?.querySelector<HTMLElement>('[data-autofocus]') ?? headingRef.current)?.focus({ preventScroll: true });
    form?.scrollTo?.({ top: 0 });
  }, [mode]);

  const clearSecrets = () => {
    setPassword('');
    setConfirmation('');
    setCode('');
  };
  const switchMode = (next: SignInMode, nextNotice: string | null = null) => {
    clearSecrets();
    setErrors({});
    setNotice(nextNotice);
    const active = document.activeElement;
    carry.current = !!active && active === fieldRefs.current.email;
    setPrevious(mode);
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

  /** The form's submit: the fields checked for this step (the first wrong one focused), then `run` with the address. */
  const submit = (run: (address: string) => Promise<Outcome>) => (e: FormEvent) => {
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
    void act(() => run(address));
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

  return {
    mode,
    previous,
    email,
    setEmail,
    password,
    setPassword,
    confirmation,
    setConfirmation,
    code,
    setCode,
    errors,
    setErrors,
    notice,
    setNotice,
    busy,
    googleOpening,
    setGoogleOpening,
    secondsLeft,
    running,
    alive,
    clearSecrets,
    switchMode,
    startCooldown,
    act,
    submit,
    go,
    edit,
    bind,
    submitRef,
    headingRef,
  };
}

export type SignInState = ReturnType<typeof useSignInState>;
