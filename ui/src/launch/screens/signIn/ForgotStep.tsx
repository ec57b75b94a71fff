// A forgotten password: the address a reset link goes to.
import { signInErrorText } from '../signInForm';
import type { StepProps } from './signInProps';
import { EmailField, FormFooter, SubmitButton } from './parts';

export function ForgotStep({ s, props }: StepProps) {
  const submit = s.submit(async (address) => {
    const r = await props.actions.resetPassword(address);
    if (!s.alive.current) return;
    if (r.error) s.setErrors({ form: signInErrorText(r.error) });
    else {
      s.setEmail(address);
      s.switchMode('reset-sent');
    }
  });
  return (
    <form className="signin-form" onSubmit={submit} noValidate>
      <p>Enter your email and we’ll send you a reset link.</p>
      <EmailField s={s} />
      <SubmitButton s={s} />
      <FormFooter s={s} />
      <button type="button" className="link-button" onClick={s.go('signin')}>
        Back to sign in
      </button>
    </form>
  );
}
