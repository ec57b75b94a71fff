// What the sign-in screen is given: the account's actions and the door's context.
import type { ReactNode } from 'react';
import type { LastUsed, SignInMethod, SignInMode } from '../signInForm';
import type { SignInState } from './useSignInState';

export interface SignInActions {
  google: () => Promise<void>;
  cancelGoogle: () => void;
  signIn: (email: string, password: string) => Promise<{ error: unknown; needsVerification?: boolean }>;
  signUp: (email: string, password: string) => Promise<{ error: unknown; alreadyRegistered?: boolean }>;
  verifySignup: (email: string, code: string) => Promise<{ error: unknown }>;
  resendSignup: (email: string) => Promise<{ error: unknown }>;
  resetPassword: (email: string) => Promise<{ error: unknown }>;
  openLink: (address: string) => void;
}

export interface SignInScreenProps {
  actions: SignInActions;
  onAuthenticated: (method: SignInMethod) => void;
  accountName?: string | null;
  initialEmail?: string | null;
  initialMode?: SignInMode;
  lastUsed?: LastUsed;
  aside?: ReactNode;
  onOpenLegal?: (doc: 'terms' | 'privacy') => void;
  /** The local cloud service's mailbox page, where its "sent" mail is kept; none for a hosted service. */
  mailboxPage?: string | null;
}

/** What each step of the screen is drawn from: the shared state and the screen's props. */
export interface StepProps {
  s: SignInState;
  props: SignInScreenProps;
}
