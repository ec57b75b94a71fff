// Stand-in for the sign-in subsystem's AuthProvider: no session is restored
// in this build yet. The cloud account issue replaces this file.
import { createContext, useContext, type ReactNode } from 'react';

export type SessionStatus = 'none' | 'offline' | 'restored' | 'revoked';

export interface AuthSession {
  user: { id: string; email?: string; email_confirmed_at?: string | null; created_at?: string; user_metadata?: unknown };
}

export interface AuthContextValue {
  loading: boolean;
  session: AuthSession | null;
  sessionStatus: SessionStatus;
  retryRestore: () => void;
  signOut: () => Promise<void>;
}

const NO_SESSION: AuthContextValue = {
  loading: false,
  session: null,
  sessionStatus: 'none',
  retryRestore: () => {},
  signOut: async () => {},
};

const AuthContext = createContext<AuthContextValue | null>(null);

export function AuthProvider({ children }: { children: ReactNode }) {
  return <AuthContext.Provider value={NO_SESSION}>{children}</AuthContext.Provider>;
}

export function useAuth(): AuthContextValue {
  const ctx = useContext(AuthContext);
  if (!ctx) throw new Error('useAuth must be used within an AuthProvider');
  return ctx;
}
