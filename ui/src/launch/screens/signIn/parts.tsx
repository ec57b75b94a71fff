// The pieces several sign-in steps draw: a labelled field, the e-mail field, a
// password field's binding, the submit button, the form's error and notice, and
// the local service's mailbox line.
import type { InputHTMLAttributes, Ref } from 'react';
import type { SignInState } from './useSignInState';
import { SUBMIT_LABELS } from '../signInForm';

type FieldProps = InputHTMLAttributes<HTMLInputElement> & { id: string; label: string; error?: string; inputRef: Ref<HTMLInputElement> };

/** A text field with its label and, under it, its error. */
export function SignInField({ id, label, error, inputRef, ...input }: FieldProps) {
  return (
    <div className="signin-field">
      <label htmlFor={id}>{label}</label>
      <input id={id} ref={inputRef} {...input} aria-invalid={Boolean(error)} />
      {error && <p className="signin-field__error">{error}</p>}
    </div>
  );
}

export function EmailField({ s, autoFocus = false }: { s: SignInState; autoFocus?: boolean }) {
  return (
    <SignInField
      id="signin-email"
      label="Email address"
      inputRef={s.bind('email')}
      type="email"
      autoComplete="email"
      placeholder="you@example.com"
      autoFocus={autoFocus}
      value={s.email}
      onChange={(e) => s.edit('email', s.setEmail)(e.target.value)}
      error={s.errors.email}
    />
  );
}

/** What a password field of the form reads and writes: its value, its error and its place in the focus order. */
export function passwordBinding(s: SignInState, field: 'password' | 'confirmation') {
  return {
    value: field === 'password' ? s.password : s.confirmation,
    onChange: s.edit(field, field === 'password' ? s.setPassword : s.setConfirmation),
    error: s.errors[field],
    inputRef: s.bind(field),
  };
}

export function SubmitButton({ s }: { s: SignInState }) {
  return (
    <button type="submit" ref={s.submitRef} className="button button--primary button--full-width" disabled={s.busy}>
      {s.busy ? 'One moment…' : SUBMIT_LABELS[s.mode]}
    </button>
  );
}

export function FormFooter({ s }: { s: SignInState }) {
  return (
    <>
      {s.errors.form && (
        <p className="signin-form__error" role="alert">
          {s.errors.form}
        </p>
      )}
      {s.notice && (
        <p className="signin-form__notice" role="status" aria-live="polite">
          {s.notice}
        </p>
      )}
    </>
  );
}

// The local cloud service mails nothing: say where its mail is kept.
export function MailboxNote({ page, open }: { page?: string | null; open: (address: string) => void }) {
  if (!page) return null;
  return (
    <p className="signin-mailbox">
      The cloud service on this computer sends no mail; it keeps it on its mailbox page:{' '}
      <button type="button" className="link-button signin-mailbox__link" onClick={() => open(page)}>
        {page}
      </button>
    </p>
  );
}
