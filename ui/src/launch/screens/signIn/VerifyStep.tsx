// The six-digit code of a new account, with a resend after a cooldown.
import { codeInput, SIGN_IN_MESSAGES, signInErrorText } from '../signInForm';
import { normalizeEmail } from '../../../cloud/email';
import type { StepProps } from './signInProps';
import { FormFooter, MailboxNote, SignInField, SubmitButton } from './parts';

export function VerifyStep({ s, props }: StepProps) {
  const { actions, mailboxPage, onAuthenticated } = props;
  const submit = s.submit(async (address) => {
    const r = await actions.verifySignup(address, s.code);
    if (!s.alive.current) return;
    if (r.error) s.setErrors({ code: signInErrorText(r.error) });
    else {
      s.clearSecrets();
      onAuthenticated('signup');
    }
  });
  const resend = () => {
    if (s.secondsLeft > 0) return;
    void s.act(async () => {
      const r = await actions.resendSignup(normalizeEmail(s.email));
      if (!s.alive.current) return;
      if (r.error) s.setErrors({ form: signInErrorText(r.error) });
      else {
        s.clearSecrets();
        s.setNotice(SIGN_IN_MESSAGES.codeResent);
        s.startCooldown();
      }
    });
  };
  return (
    <form className="signin-form" onSubmit={submit} noValidate>
      {mailboxPage ? (
        <p>
          Enter the six-digit code for <strong>{s.email}</strong>.
        </p>
      ) : (
        <p>
          Enter the six-digit code sent to <strong>{s.email}</strong>.
        </p>
      )}
      <MailboxNote page={mailboxPage} open={actions.openLink} />
      <SignInField
        id="signin-code"
        label="Verification code"
        inputRef={s.bind('code')}
        inputMode="numeric"
        autoComplete="one-time-code"
        placeholder="000000"
        autoFocus
        value={s.code}
        onChange={(e) => {
          s.setCode(codeInput(e.target.value));
          s.setErrors({});
        }}
        error={s.errors.code}
      />
      <SubmitButton s={s} />
      <FormFooter s={s} />
      <p className="signin-links">
        <button type="button" className="link-button" onClick={s.go('signup')}>
          Change email
        </button>
        <button type="button" className="link-button" onClick={resend} disabled={s.secondsLeft > 0 || s.busy}>
          {s.secondsLeft > 0 ? `Resend code in ${s.secondsLeft}s` : 'Resend code'}
        </button>
      </p>
    </form>
  );
}
