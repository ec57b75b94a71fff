// The pieces several sign-in steps draw: the e-mail field, the submit button,
// the form's error and notice, and the local service's mailbox line.
import type { SignInState } from './useSignInState';
import { SUBMIT_LABELS } from '../signInForm';

export function EmailField({ s, autoFocus = false }: { s: SignInState; autoFocus?: boolean }) {
  return (
    <div className="signin-field">
      <label htmlFor="signin-email">Email address</label>
      <input
        id="signin-email"
        ref={s.bind('email')}
        type="email"
        autoComplete="email"
        placeholder="you@example.com"
        autoFocus={autoFocus}
        value={s.email}
        onChange={(e) => s.edit('email', s.setEmail)(e.target.value)}
        aria-invalid={Boolean(s.errors.email)}
      />
      {s.errors.email && <p className="signin-field__error">{s.errors.email}</p>}
    </div>
  );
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
