// The door: continue as the signed-in account, with Google, or with e-mail.
import type { StepProps } from './signInProps';
import { FormFooter } from './parts';

export function DoorStep({ s, props }: StepProps) {
  const { actions, accountName, lastUsed, onAuthenticated } = props;
  const google = () => {
    if (s.running.current) return;
    s.setGoogleOpening(true);
    void s.act(async () => {
      try {
        await actions.google();
      } catch (err) {
        const message = String((err as { message?: unknown })?.message ?? err);
        if (/cancelled/i.test(message)) return;
        throw err;
      }
      if (s.alive.current) onAuthenticated('google');
    });
  };
  const googleTagged = lastUsed === 'google' && !s.googleOpening;
  return (
    <div className="signin-door">
      <p className="signin-subtitle">Time tracking that follows your work.</p>
      {accountName ? (
        <button type="button" className="button button--primary button--full-width" onClick={() => onAuthenticated('session')}>
          Continue as {accountName}
        </button>
      ) : (
        <>
          <button type="button" className="button button--primary button--full-width" onClick={google} disabled={s.busy}
            aria-label={googleTagged ? 'Continue with Google, last used' : undefined}>
            {s.googleOpening ? 'Opening your browser…' : 'Continue with Google'}
            {googleTagged && <span className="signin-tag">Last used</span>}
          </button>
          {s.googleOpening && (
            <button type="button" className="link-button" onClick={actions.cancelGoogle}>
              Cancel browser sign-in
            </button>
          )}
          <button type="button" className="button button--secondary button--full-width" onClick={s.go('signin')}
            aria-label={lastUsed === 'email' ? 'Continue with email, last used' : undefined}>
            Continue with email
            {lastUsed === 'email' && <span className="signin-tag">Last used</span>}
          </button>
        </>
      )}
      <FormFooter s={s} />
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
}
