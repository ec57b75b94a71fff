// The onboarding answers held in memory belong to one account: when the session
// leaves an account (for another, or for none) they are dropped. A first
// sign-in on a signed-out window keeps what was typed before it.
import { useEffect, useRef } from 'react';

/** Whether the session left an account: A → B or A → none, never none → A. */
export function leftAccount(previous: string | null, next: string | null): boolean {
  return previous !== null && previous !== next;
}

export function useAuthScopeReset(accountId: string | null, clear: () => void): void {
  const previous = useRef(accountId);
  useEffect(() => {
    if (leftAccount(previous.current, accountId)) {
      console.info('[APP] Auth scope changed; clearing volatile onboarding form state');
      clear();
    }
    previous.current = accountId;
  }, [accountId, clear]);
}
