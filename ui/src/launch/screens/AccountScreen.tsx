// The account screens as the window root shows them: the sign-in screen wired
// to the account provider, recording the method that signed in.
import { lazy, Suspense, useState } from 'react';
import { readEntryParams } from '../../kit/shell/roles';
import { openExternalUrl } from '../../kit/services/openExternalUrl';
import { useAuth } from '../../cloud/authContext';
import { localMailboxPage } from '../../cloud/localService';
import { shellCloudSettings } from '../../kit/shell';
import { accountFirstName } from '../setupView';
import { SignInScreen, type SignInActions } from './SignInScreen';
import { readLastSignIn, recordLastSignIn, type SignInMethod, type SignInMode } from './signInForm';

const loadStage = () => import('./DoorStage');
const DoorShowcase = lazy(() => loadStage().then((m) => ({ default: m.DoorShowcase })));
const DoorLegal = lazy(() => loadStage().then((m) => ({ default: m.DoorLegal })));

export interface AccountScreenProps {
  onAuthenticated: (method: SignInMethod) => void;
  initialEmail?: string | null;
  initialMode?: SignInMode;
}

export function AccountScreen({ onAuthenticated, initialEmail, initialMode }: AccountScreenProps) {
  const auth = useAuth();
  const [lastUsed] = useState(readLastSignIn);
  const [legal, setLegal] = useState<'terms' | 'privacy' | null>(null);
  const accountName = auth.isAuthenticated && auth.user ? accountFirstName(auth.user) || (auth.user.email ?? '').trim() : null;
  const actions: SignInActions = {
    google: auth.signInWithGoogle,
    cancelGoogle: auth.cancelGoogleSignIn,
    signIn: auth.signIn,
    signUp: (email, password) => auth.signUp(email, password),
    verifySignup: (email, code) => auth.verifyOtp(email, code, 'signup'),
    resendSignup: auth.resendOtp,
    resetPassword: auth.resetPassword,
    openLink: (address) => {
      openExternalUrl(address).catch((err) => console.error('[ONBOARDING] Could not open link:', err));
    },
  };
  const tracker = !new URLSearchParams(window.location.search).has('view') || readEntryParams().view === 'main';
  return (
    <>
    <SignInScreen
      actions={actions}
      lastUsed={lastUsed}
      accountName={accountName}
      initialEmail={initialEmail}
      initialMode={initialMode}
      mailboxPage={localMailboxPage(shellCloudSettings().url)}
      aside={
        <Suspense fallback={<div className="feature-showcase" aria-hidden="true" />}>
          <DoorShowcase />
        </Suspense>
      }
      onOpenLegal={setLegal}
      onAuthenticated={(method) => {
        if (tracker) recordLastSignIn(method);
        onAuthenticated(method);
      }}
    />
      {legal && (
        <Suspense fallback={null}>
          <DoorLegal doc={legal} onClosed={() => setLegal(null)} />
        </Suspense>
      )}
    </>
  );
}
