// Who is signed in, signing out, background sync and the planned data tools.
import { useRef, useState } from 'react';
import { CloudOff, LogOut } from 'lucide-react';
import { useAuth } from '../../cloud/authContext';
import { dataRequestMailto } from '../../onboarding/privacyConsent';
import { useLegalReader } from '../../onboarding/consentScreens';
import { openExternalUrl } from '../../kit/services/openExternalUrl';
import { emit, emitTo, isInsideShell } from '../../kit/shell';
import { Chip, Row, Section } from '../controls';
import { accountConnection, accountEmail, accountInitial, accountName, UNREACHABLE_LINE } from '../model/account';
import { ToggleRow, type TabProps } from './tabParts';

export function TermsRow() {
  const legal = useLegalReader();
  return (
    <Row
      title="Terms and Privacy"
      description="What Vantory records, what syncs to your account, and the rules for using it."
    >
      <span className="st-inline">
        <a href="#terms" className="st-link" onClick={legal.linkTo('terms')}>
          Terms
        </a>
        <a href="#privacy" className="st-link" onClick={legal.linkTo('privacy')}>
          Privacy
        </a>
      </span>
      {legal.node}
    </Row>
  );
}

export function AccountTab(props: TabProps) {
  const { model, confirm } = props;
  const auth = useAuth();
  const name = accountName(model.currentUser, auth.session?.user.email);
  const email = accountEmail(model.currentUser, auth.session?.user.email);
  const unreachable = accountConnection(auth) === 'unreachable';
  const [signingOut, setSigningOut] = useState(false);
  const running = useRef(false);

  const signOut = async () => {
    if (running.current) return;
    running.current = true;
    setSigningOut(true);
    // What is still settling is written before the session ends.
    model.flushPending();
    try {
      if (isInsideShell()) {
        try {
          await emitTo('main', 'auth:request-signout', null);
        } catch (err) {
          console.warn('[SETTINGS] Targeted sign out emit failed; falling back to broadcast:', err);
          await emit('auth:request-signout', null);
        }
      } else {
        if (model.tracking?.isTracking) await model.tracking.stopTracking();
        await auth.signOut();
        window.location.reload();
      }
    } catch (err) {
      console.error('[SETTINGS] Sign out failed:', err);
      running.current = false;
      setSigningOut(false);
    }
  };

  return (
    <Section id="profile" title="Account">
      <div className="st-row">
        <span className="st-avatar" aria-hidden>
          {accountInitial(name)}
        </span>
        <div className="st-row-text">
          <div className="st-row-title">{name}</div>
          <div className="st-row-description">{email ?? 'No email linked'}</div>
          {unreachable && (
            <div className="st-row-description st-account-offline" role="status">
              <CloudOff size={14} aria-hidden /> {UNREACHABLE_LINE}
            </div>
          )}
        </div>
        <button
          type="button"
          className="st-button"
          disabled={signingOut}
          onClick={() =>
            confirm({
              title: 'Sign out of Vantory?',
              body: email ? `You can sign back in any time with ${email}.` : 'You can sign back in any time.',
              confirmLabel: 'Sign out',
              onConfirm: () => void signOut(),
            })
          }
        >
          <LogOut size={14} aria-hidden /> {signingOut ? 'Signing out…' : 'Sign out'}
        </button>
      </div>
      <ToggleRow {...props} k="backgroundSync" title="Background sync" description="Keeps this device in step with your account every five minutes, even while you are not using Vantory." />
      <Row title="Export my data" chip={<Chip tone="planned">Planned</Chip>} description="Every session, project and note, as a ZIP." disabled>
        <button type="button" className="st-button" disabled>
          Export
        </button>
      </Row>
      <Row
        title="Delete account"
        chip={<Chip tone="planned">Planned</Chip>}
        description="Deletes your account and everything synced. What is on this computer stays until you delete its Vantory folder."
      >
        <button
          type="button"
          className="st-button is-quiet-danger"
          onClick={() =>
            confirm({
              title: 'Delete your account?',
              body: 'Deleting from the app is not built yet. Send us the email that opens next, from your account’s address, and we delete your account and everything synced within 30 days. What is on this computer stays until you delete its Vantory folder; the Privacy Policy says where it is.',
              confirmLabel: 'Write the email',
              danger: true,
              onConfirm: () => void openExternalUrl(dataRequestMailto('delete', email)).catch((err) => console.error('[SETTINGS] Could not open the email:', err)),
            })
          }
        >
          Delete account…
        </button>
      </Row>
      <TermsRow />
    </Section>
  );
}
