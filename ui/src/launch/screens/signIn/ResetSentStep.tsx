// The reset link is on its way (said the same whether or not the address has an account).
import { Mail } from 'lucide-react';
import type { StepProps } from './signInProps';
import { FormFooter, MailboxNote } from './parts';

export function ResetSentStep({ s, props }: StepProps) {
  return (
    <div className="signin-reset-sent">
      <Mail aria-hidden="true" />
      <p>
        If an account uses <strong>{s.email}</strong>, you’ll receive a link to reset its password.
      </p>
      <MailboxNote page={props.mailboxPage} open={props.actions.openLink} />
      <button type="button" className="button button--primary button--full-width" onClick={s.go('signin')}>
        Back to sign in
      </button>
      <p>
        Wrong address?{' '}
        <button type="button" className="link-button" onClick={s.go('forgot')}>
          Try another email
        </button>
      </p>
      <FormFooter s={s} />
    </div>
  );
}
