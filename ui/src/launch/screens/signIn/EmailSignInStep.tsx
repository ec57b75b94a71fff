// Sign-in with e-mail and password; an address not yet confirmed goes on to the
// code step with a new code sent.
import { Icon } from '../../../kit/components/icons';
import { isEmailNotConfirmedError } from '../../../cloud/authErrors';
import { PasswordField } from '../PasswordField';
import { SIGN_IN_MESSAGES, signInErrorText } from '../signInForm';
import type { StepProps } from './signInProps';
import { EmailField, FormFooter, passwordBinding, SubmitButton } from './parts';

export function EmailSignInStep({ s, props }: StepProps) {
  const { actions, onAuthenticated } = props;
  const submit = s.submit(async (address) => {
    const r = await actions.signIn(address, s.password);
    if (!s.alive.current) return;
    if (r.error && (r.needsVerification || isEmailNotConfirmedError(r.error))) {
      s.setEmail(address);
      s.switchMode('verify');
      const resend = await actions.resendSignup(address);
      if (!s.alive.current) return;
      if (resend.error) {
        s.setNotice(SIGN_IN_MESSAGES.verifyNotResent);
        s.setErrors({ form: signInErrorText(resend.error) });
      } else {
        s.setNotice(SIGN_IN_MESSAGES.verifyResent);
        s.startCooldown();
      }
    } else if (r.error) s.setErrors({ form: signInErrorText(r.error) });
    else {
      s.clearSecrets();
      onAuthenticated('signin');
    }
  });
  // Coming from another step of the form, the field is the one already there.
  const fromForm = s.previous === 'signup' || s.previous === 'forgot';
  return (
    <form className="signin-form" onSubmit={submit} noValidate>
      <button type="button" className="signin-back" aria-label="Back" onClick={s.go('door')}>
        <Icon name="arrow-left" size={24} strokeWidth={2} />
      </button>
      <EmailField s={s} autoFocus={!fromForm} />
      <PasswordField
        id="signin-password"
        label="Password"
        placeholder="Enter your password"
        autoComplete="current-password"
        {...passwordBinding(s, 'password')}
      />
      <button type="button" className="link-button" onClick={s.go('forgot')}>
        Forgot password?
      </button>
      <SubmitButton s={s} />
      <FormFooter s={s} />
      <p>
        New to Vantory?{' '}
        <button type="button" className="link-button" onClick={s.go('signup')}>
          Create an account
        </button>
      </p>
    </form>
  );
}
