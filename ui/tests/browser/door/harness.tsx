// The door's sign-in screen on its own, for the browser tests: ?mode=door|verify|reset-sent,
// ?cloud=<the build's cloud address>, ?last=google|email. Opened links are kept in window.__opened.
import { createRoot } from 'react-dom/client';
import '../../../src/styles/base.css';
import { localMailboxPage } from '../../../src/cloud/localService';
import { SignInScreen, type SignInActions } from '../../../src/launch/screens/SignInScreen';
import type { LastUsed, SignInMode } from '../../../src/launch/screens/signInForm';

declare global {
  interface Window {
    __opened: string[];
  }
}

const params = new URLSearchParams(location.search);
window.__opened = [];
const ok = async () => ({ error: null });
const actions: SignInActions = {
  google: async () => {},
  cancelGoogle: () => {},
  signIn: ok,
  signUp: ok,
  verifySignup: ok,
  resendSignup: ok,
  resetPassword: ok,
  openLink: (address) => void window.__opened.push(address),
};
const mode = (params.get('mode') ?? 'door') as SignInMode;
const last = params.get('last');

createRoot(document.getElementById('root')!).render(
  <SignInScreen
    actions={actions}
    onAuthenticated={() => {}}
    initialMode={mode}
    initialEmail={mode === 'door' ? null : 'ada@example.com'}
    lastUsed={(last === 'google' || last === 'email' ? last : null) as LastUsed}
    mailboxPage={localMailboxPage(params.get('cloud') ?? '')}
  />,
);
