// The account this window's cloud client acts as, in every window: "main" asks
// its own client, a borrowing window the loan it holds from main.
import { borrowsSession, cloudClient } from './cloudClient';
import { sessionBorrower } from './sessionBus';

/** The signed-in account's id, or null when signed out; throws what the client failed with. */
export async function currentAccountId(): Promise<string | null> {
  if (borrowsSession()) {
    const borrower = sessionBorrower();
    await borrower.accessToken();
    return borrower.current().session?.user.id ?? null;
  }
  const { data, error } = await cloudClient.auth.getSession();
  if (error) throw error;
  return data.session?.user?.id ?? null;
}
