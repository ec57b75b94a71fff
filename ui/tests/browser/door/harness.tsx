// The door's sign-in screen on its own, for the browser tests: ?mode=door|verify|reset-sent,
// ?cloud=<the build's cloud address>, ?last=google|email. Opened links are kept in window.__opened.
// ?case=picker shows the tracker popup's project picker instead, open, with today's totals.
import { useRef } from 'react';
import { createRoot } from 'react-dom/client';
import { ProjectPicker } from '../../../src/tracker/popup/ProjectPicker';
import type { Project } from '../../../src/kit/data/records';
import '../../../src/kit/styles/base.css';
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

const project = (id: string, name: string, color: string) => ({ id, name, color, status: 'active' }) as Project;

function Picker() {
  const anchor = useRef<HTMLButtonElement>(null);
  return (
    <div className="tracker-popup">
      <button ref={anchor} type="button">
        Atlas
      </button>
      <ProjectPicker
        items={[project('a', 'Atlas', '#C77D4C'), project('b', 'Beacon', '#3C9A5F'), project('c', 'Cedar', '#5B7BD5')]}
        selectedId="a"
        totals={{ a: 240, b: 900 }}
        anchor={anchor}
        onChoose={() => {}}
        onClose={() => {}}
        onAddProject={() => {}}
      />
    </div>
  );
}

createRoot(document.getElementById('root')!).render(
  params.get('case') === 'picker' ? (
    <Picker />
  ) : (
  <SignInScreen
    actions={actions}
    onAuthenticated={() => {}}
    initialMode={mode}
    initialEmail={mode === 'door' ? null : 'ada@example.com'}
    lastUsed={(last === 'google' || last === 'email' ? last : null) as LastUsed}
    mailboxPage={localMailboxPage(params.get('cloud') ?? '')}
  />
  ),
);
