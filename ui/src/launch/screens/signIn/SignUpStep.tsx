// Account creation: e-mail and a password typed twice; an address that already
// has an account goes back to sign-in with a notice.
import { isAlreadyRegisteredError } from '../../../cloud/authErrors';
import { PasswordField } from '../PasswordField';
import { PASSWORD_HINT, SIGN_IN_MESSAGES, signInErrorText } from '../signInForm';
import type { StepProps } from './signInProps';
import { EmailField, FormFooter, passwordBinding, SubmitButton } from './parts';

export function SignUpStep({ s, props }: StepProps) {
  const submit = s.submit(async (address) => {
    const r = await props.actions.signUp(address, s.password);
    if (!s.alive.current) return;
    if (r.alreadyRegistered || (r.error && isAlreadyRegisteredError(r.error))) {
      s.setEmail(address);
      s.switchMode('signin', SIGN_IN_MESSAGES.alreadyRegistered);
    } else if (r.error) s.setErrors({ form: signInErrorText(r.error) });
    else {
      s.setEmail(address);
      s.switchMode('verify');
      s.startCooldown();
    }
  });
  return (
    <form className="signin-form" onSubmit={submit} noValidate>
      <EmailField s={s} />
      <PasswordField
        id="signup-password"
        label="Create password"
        placeholder="At least 8 characters"
        autoComplete="new-password"
        {...passwordBinding(s, 'password')}
      />
      <PasswordField
        id="signup-confirmation"
        label="Confirm password"
        autoComplete="new-password"
        hint={PASSWORD_HINT}
        {...passwordBinding(s, 'confirmation')}
      />
      <SubmitButton s={s} />
      <FormFooter s={s} />
      <p>
        Already have an account?{' '}
        <button type="button" className="link-button" onClick={s.go('signin')}>
          Sign in
        </button>
      </p>
    </form>
  );
}
