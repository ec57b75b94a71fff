// Google sign-in through the system browser and the shell's loopback
// listener. Each stage names itself in the failure log.
import type { Session, SupabaseClient } from '@supabase/supabase-js';
import { FROM_BACKEND, invoke, listenFrom } from '../kit/shell';
import { GOOGLE_SIGN_IN_CANCELLED } from './authErrors';

export const LOOPBACK_PORTS = [17865, 17866, 17867];
export const GOOGLE_LIMIT_MS = 300_000;
export const GOOGLE_ABANDON_MS = 20_000;
export const CANCELLED = GOOGLE_SIGN_IN_CANCELLED;

export interface GoogleDeps {
  client: Pick<SupabaseClient, 'auth'>;
  signal: AbortSignal;
  /** Remembers the listener's port so a cancel can release it. */
  onPort: (port: number) => void;
  openUrl: (url: string) => Promise<void>;
  /** Links the new session; a sentence on failure. */
  link: (session: Session) => Promise<string | null>;
}

class Stage {
  name = '';
}

function abortable<T>(promise: Promise<T>, signal: AbortSignal): Promise<T> {
  return new Promise<T>((resolve, reject) => {
    if (signal.aborted) return reject(new Error(CANCELLED));
    const onAbort = () => reject(new Error(CANCELLED));
    signal.addEventListener('abort', onAbort, { once: true });
    promise.then(resolve, reject).finally(() => signal.removeEventListener('abort', onAbort));
  });
}

/** Runs one Google sign-in; resolves with the linked session, or rejects. */
export async function runGoogleSignIn(deps: GoogleDeps): Promise<Session> {
  const { signal } = deps;
  const stage = new Stage();
  const cleanups: (() => void)[] = [];
  let port: number | null = null;
  try {
    stage.name = 'start the loopback listener';
    console.info('[AUTH] Google OAuth: starting loopback listener');
    const started = await invoke<{ port: number; redirectUrl: string }>('plugin:oauth|start', { ports: LOOPBACK_PORTS });
    port = started.port;
    deps.onPort(port);
    console.info('[AUTH] Google OAuth: loopback listener ready', port);
    if (signal.aborted) throw new Error(CANCELLED);

    // One pending result for the code, settled once.
    let settle!: { resolve: (code: string) => void; reject: (e: Error) => void };
    const code = new Promise<string>((resolve, reject) => {
      settle = { resolve, reject };
    });
    code.catch(() => {});
    const onAbort = () => settle.reject(new Error(CANCELLED));
    signal.addEventListener('abort', onAbort, { once: true });
    cleanups.push(() => signal.removeEventListener('abort', onAbort));
    const limit = setTimeout(() => settle.reject(new Error('Google sign-in timed out. Please try again.')), GOOGLE_LIMIT_MS);
    cleanups.push(() => clearTimeout(limit));

    stage.name = 'listen for the redirect';
    // Only the shell's own listener speaks here; a window cannot fake a redirect.
    const unlisten = await listenFrom('oauth://url', FROM_BACKEND, (payload) => {
      try {
        const value = new URL(String(payload)).searchParams.get('code');
        if (value) {
          console.info('[AUTH] Google OAuth: redirect code received');
          settle.resolve(value);
        } else settle.reject(new Error('OAuth redirect did not include a code.'));
      } catch (err) {
        settle.reject(err instanceof Error ? err : new Error(String(err)));
      }
    });
    cleanups.push(unlisten);
    if (signal.aborted) throw new Error(CANCELLED);

    stage.name = 'ask Supabase for the Google URL';
    console.info('[AUTH] Google OAuth: requesting Supabase auth URL');
    const { data, error } = await abortable(
      deps.client.auth.signInWithOAuth({
        provider: 'google',
        options: { skipBrowserRedirect: true, redirectTo: started.redirectUrl, queryParams: { prompt: 'select_account' } },
      }),
      signal,
    );
    if (error) throw error;
    if (!data?.url) throw new Error('Supabase returned no OAuth URL.');

    stage.name = 'open the browser';
    console.info('[AUTH] Google OAuth: opening system browser');
    await abortable(deps.openUrl(data.url), signal);

    // Back in the app without a redirect: the user probably closed the tab.
    let abandon: ReturnType<typeof setTimeout> | undefined;
    const onFocus = () => {
      clearTimeout(abandon);
      abandon = setTimeout(() => {
        console.info('[AUTH] Google OAuth: app focused without redirect; cancelling pending flow');
        settle.reject(new Error(CANCELLED));
      }, GOOGLE_ABANDON_MS);
    };
    const onBlur = () => clearTimeout(abandon);
    window.addEventListener('focus', onFocus);
    window.addEventListener('blur', onBlur);
    cleanups.push(() => {
      clearTimeout(abandon);
      window.removeEventListener('focus', onFocus);
      window.removeEventListener('blur', onBlur);
    });

    stage.name = 'wait for the redirect';
    const authCode = await code;

    stage.name = 'exchange the code';
    console.info('[AUTH] Google OAuth: exchanging code for session');
    const exchanged = await deps.client.auth.exchangeCodeForSession(authCode);
    if (exchanged.error) throw exchanged.error;
    const session = exchanged.data.session;
    if (!session) throw new Error('Supabase returned no session.');
    console.info('[AUTH] Google OAuth: session exchange completed', session.user.id.slice(0, 8));

    stage.name = 'link the account';
    const sentence = await deps.link(session);
    if (sentence) throw new Error(sentence);
    // The browser's page may now say the sign-in finished.
    await invoke('plugin:oauth|finish', { port, ok: true }).catch(() => {});
    return session;
  } catch (err) {
    console.error(`[AUTH] Google OAuth failed (${stage.name}):`, err);
    throw err;
  } finally {
    for (const c of cleanups) c();
    if (port !== null) await invoke('plugin:oauth|cancel', { port }).catch(() => {});
  }
}
