// The tracker window's one screen for every account step: the door, e-mail
// sign-in, account creation, the six-digit code, and the password reset. Each
// step is a component of signIn/, drawn from the state they share.
import './cloudScreens.css';
import type { ComponentType } from 'react';
import { AccountLayout } from './AccountLayout';
import { HEADINGS, type SignInMode } from './signInForm';
import { useSignInState } from './signIn/useSignInState';
import type { SignInScreenProps, StepProps } from './signIn/signInProps';
import { DoorStep } from './signIn/DoorStep';
import { EmailSignInStep } from './signIn/EmailSignInStep';
import { SignUpStep } from './signIn/SignUpStep';
import { VerifyStep } from './signIn/VerifyStep';
import { ForgotStep } from './signIn/ForgotStep';
import { ResetSentStep } from './signIn/ResetSentStep';

export type { SignInActions, SignInScreenProps } from './signIn/signInProps';
export { RESEND_COOLDOWN_MS } from './signIn/useSignInState';

const STEPS: Record<SignInMode, ComponentType<StepProps>> = {
  door: DoorStep,
  signin: EmailSignInStep,
  signup: SignUpStep,
  verify: VerifyStep,
  forgot: ForgotStep,
  'reset-sent': ResetSentStep,
};

export function SignInScreen(props: SignInScreenProps) {
  const s = useSignInState(props.initialMode, props.initialEmail);
  const { mode } = s;
  const [title, emphasis] = HEADINGS[mode];
  const Step = STEPS[mode];
  return (
    <AccountLayout screenId={mode === 'door' ? 'welcome' : 'account'} focusKey={mode} busy={s.busy} title={title} emphasis={emphasis} brand={mode === 'door'} aside={props.aside} headingRef={s.headingRef}>
      <Step s={s} props={props} />
    </AccountLayout>
  );
}
