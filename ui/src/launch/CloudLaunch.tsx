// The tracker window's way from launch to its first screen: the misconfigured
// build, the offline screen, the account screens with the setup screen after
// a sign-in, the onboarding stand-in, or the tracker itself (`children`).
import { lazy, Suspense, useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { isAccountScreen, normalizeScreenId, replacementScreen } from '../onboarding/screenCatalogue';
import { useUser } from '../user/UserProvider';
import { useAuth } from '../cloud/authContext';
import { cloudClient, isCloudConfigured } from '../cloud/cloudClient';
import { startAuthClient } from '../cloud/hostedClient';
import { OPENING_CARD_DELAY_MS } from '../cloud/dashboardReady';
import { LaunchShell, StartupCanvas } from './screens/LaunchShell';
import { MisconfiguredBuildScreen } from './screens/MisconfiguredBuildScreen';
import type { SignInMethod } from './screens/signInForm';
import { runWithMinimumDuration, setupViewFor, type SetupView } from './setupView';
import { screenLoader } from './screenLoader';
import { ReconsentContext, type ReconsentState } from './reconsentContext';
import { LaunchRestoreContext, type LaunchRestore } from './launchRestoreContext';
import { hasCurrentPrivacyConsent } from '../onboarding/privacyConsent';
import { decideLaunch, restoreModeFor, routeAfterSignIn, savedResponses, saveProgressScreen } from './launchSteps';
import { useOnboardingData } from '../onboarding/OnboardingDataProvider';
import { useAuthScopeReset } from './authScope';
import { runBlockingRestore, type RestoreCard } from './blockingRestore';
import { broadcastDataChanged } from '../kit/services/dataChanged';
import { pullCloudChanges, requestSyncPush } from '../sync';
import { useSteadyTracking } from '../tracker/trackingContext';
import { useAnotherAccount } from './useAnotherAccount';
import { launchFrame } from '../windows/screenFrame';
import { applyWindowMode } from '../windows/popupWindowMode';
import { getPopupSize } from '../tracker/popupSize';
import { detectPlatform } from '../kit/services/platform';
import { setAutoLightOverride } from '../kit/services/theme';

// The screens a signed-in device passes by are fetched apart from the frame. The re-consent
// screen, the offline screen and the setup view are fetched by the step that routes to
// them, before it sets the route, so that each comes in the same frame as its route: no
// canvas between two screens, and no tracker without the re-consent screen over it.
const Reconsent = screenLoader(() => import('../onboarding/consentScreens').then((m) => m.ReconsentScreen));
const Offline = screenLoader(() => import('./screens/OfflineScreen').then((m) => m.ConnectedOfflineScreen));
const Setup = screenLoader(() => import('./screens/SetupScreen').then((m) => m.SetupScreen));
// The account screens (sign-in, sign-up, verification) load when first shown, on the canvas
// meanwhile, and fetch the setup view that follows a sign-in.
const AccountScreen = lazy(() => {
  void Setup.load().catch(() => undefined);
  return import('./screens/AccountScreen').then((m) => ({ default: m.AccountScreen }));
});

/** Fetches a screen before a route that shows it is set; on a failure it loads as it is drawn, on the canvas. */
async function ready(loader: { load: () => Promise<unknown> }, shown: boolean, what: string): Promise<void> {
  if (!shown) return;
  await loader.load().catch((err: unknown) => console.error(`[APP] ${what} screen did not load:`, err));
}

interface Route {
  screen: string;
  connectRequired: boolean;
  reconsent: boolean;
  initialEmail: string | null;
  /** The saved journey is complete: account screens are not saved over it. */
  onboarded: boolean;
  /** The background restore the tracker runs once it is ready. */
  restore: LaunchRestore | null;
}

export interface CloudLaunchProps {
  children: ReactNode;
  /** The onboarding journey for a saved screen; `done` shows the tracker, `anotherAccount` signs out to the sign-in screen. */
  onboarding?: (screen: string, done: () => void, anotherAccount: () => Promise<void>) => ReactNode;
  /** A screen a developer page asked for, shown once routing is done; `onRequestTaken` clears the request. */
  requestedScreen?: string;
  onRequestTaken?: () => void;
}

function OnboardingPending({ screen }: { screen: string }) {
  return <LaunchShell surface="canvas" title="Let’s set up Vantory" detail={`Onboarding continues at ${screen}.`} />;
}

export function CloudLaunch({ children, onboarding, requestedScreen, onRequestTaken }: CloudLaunchProps) {
  const auth = useAuth();
  const { refreshUser } = useUser();
  const [route, setRoute] = useState<Route | null>(null);
  const [setup, setSetup] = useState<SetupView | null>(null);
  const [opening, setOpening] = useState(false);
  const [restoreCard, setRestoreCard] = useState<RestoreCard | null>(null);
  const generation = useRef(0);
  const { refreshLocalTrackingData } = useSteadyTracking();
  // The onboarding answers in memory are the signed-in account's only: set from what is
  // saved at each routing, dropped at every sign-out and account change.
  const { hydrateFromResponses, clearData: clearAnswers } = useOnboardingData();
  const hydrateAnswers = useCallback(
    (responses: readonly { question_key: string; response_value?: unknown }[]) =>
      responses.length ? hydrateFromResponses(responses.map((r) => ({ ...r, response_value: r.response_value }))) : clearAnswers(),
    [hydrateFromResponses, clearAnswers],
  );
  useAuthScopeReset(auth.session?.user.id ?? null, clearAnswers);

  // The account's rows before the first screen, with the card up meanwhile.
  const blockingRestore = useCallback(
    (reason: string, afterPull?: () => Promise<unknown>) =>
      runBlockingRestore({
        reason,
        afterPull,
        pull: (r) => pullCloudChanges(r),
        flush: (r) => requestSyncPush(r),
        refreshTracking: refreshLocalTrackingData,
        // The popup reads its totals as it mounts after the card; other windows are told.
        refreshTotals: async () => {
          broadcastDataChanged('time-entries');
          broadcastDataChanged('projects');
        },
        setCard: setRestoreCard,
        clock: { setTimeout: (fn, ms) => setTimeout(fn, ms), clearTimeout: (h) => clearTimeout(h as ReturnType<typeof setTimeout>) },
        log: { info: (m) => console.info(m), warn: (m, e) => console.warn(m, e), warnFailure: (m, e) => console.warn(m, e) },
      }),
    [refreshLocalTrackingData],
  );
  const { loading, sessionStatus, session } = auth;
  const resolved = route !== null;

  // Start-up routing, once the restore has finished; again while the offline screen is shown.
  const routeNow = useCallback(async () => {
    const run = ++generation.current;
    const current = (await cloudClient.auth.getSession()).data.session;
    if (current?.user) await refreshUser(current.user.id);
    const mode = current?.user ? await restoreModeFor(current) : 'skip';
    if (current?.user && mode === 'blocking') {
      await blockingRestore('startup-restore');
      await refreshUser(current.user.id);
    }
    const d = await decideLaunch(sessionStatus, current);
    hydrateAnswers(d.responses);
    await ready(Reconsent, d.reconsent, 'Re-consent');
    await ready(Offline, d.gate === 'connect-required', 'Offline');
    if (run !== generation.current) return;
    console.info('[APP] Launch gate', d.gate);
    setRoute({
      screen: d.screen,
      connectRequired: d.gate === 'connect-required',
      reconsent: d.reconsent,
      initialEmail: d.gate === 'verify' ? (current?.user.email ?? null) : null,
      onboarded: d.gate === 'login' || d.gate === 'tracking' || d.gate === 'reconsent',
      restore: current?.user && mode === 'background' ? { accountId: current.user.id, reason: 'startup-restore' } : null,
    });
  }, [sessionStatus, refreshUser, blockingRestore, hydrateAnswers]);

  const connectRequired = route?.connectRequired ?? false;
  useEffect(() => {
    if (!isCloudConfigured || loading || setup) return;
    if (resolved && !connectRequired) return;
    void routeNow();
  }, [loading, resolved, connectRequired, setup, routeNow]);

  // Session lost while tracking (signed out, or revoked on the service).
  // A developer page's "Go to screen": shown once routing is done, then the request is cleared.
  const routed = route !== null;
  useEffect(() => {
    if (!requestedScreen || !routed) return;
    onRequestTaken?.();
    const id = normalizeScreenId(requestedScreen);
    if (!id) return console.warn('[APP] Unknown screen requested:', requestedScreen);
    setRoute((r) => (r ? { ...r, screen: replacementScreen(id), reconsent: false, connectRequired: false } : r));
  }, [requestedScreen, routed, onRequestTaken]);

  const screen = route?.screen;
  useEffect(() => {
    if (screen === 'tracking' && !loading && !session && sessionStatus === 'none' && !setup) {
      console.warn('[AUTH] Session lost while tracking; back to sign-in');
      clearAnswers();
      setRoute((r) => (r ? { ...r, screen: 'authentication-0-0', connectRequired: false, reconsent: false } : r));
    }
  }, [screen, loading, session, sessionStatus, setup, clearAnswers]);

  // Every screen but the tracker is saved as the onboarding progress's current screen.
  const onboarded = route?.onboarded ?? false;
  useEffect(() => {
    if (!screen || screen === 'tracking') return;
    if (onboarded && isAccountScreen(screen)) return;
    void saveProgressScreen(screen);
  }, [screen, onboarded]);

  useEffect(() => {
    if (!resolved && isCloudConfigured) return;
    document.documentElement.classList.remove('vantory-launching');
    // The first screen is up: the auth client comes now, and keeps the session fresh.
    const t = setTimeout(() => startAuthClient(cloudClient), 0);
    return () => clearTimeout(t);
  }, [resolved]);
  useEffect(() => {
    const t = setTimeout(() => setOpening(true), OPENING_CARD_DELAY_MS);
    return () => clearTimeout(t);
  }, []);

  const running = useRef(false);
  const onAuthenticated = useCallback(
    (method: SignInMethod) => {
      if (running.current) return;
      running.current = true;
      const run = ++generation.current;
      void (async () => {
        const [current] = await Promise.all([cloudClient.auth.getSession().then((r) => r.data.session), ready(Setup, true, 'Setup')]);
        setSetup(setupViewFor(method, current?.user ?? null));
        let next: { screen: string; reconsent: boolean } | null = null;
        let restore: LaunchRestore | null = null;
        await runWithMinimumDuration(
          async () => {
            if (current?.user) {
              await refreshUser(current.user.id);
              // A device that is not onboarded here (or an unverified account) restores before the next screen.
              if ((await restoreModeFor(current)) === 'background') restore = { accountId: current.user.id, reason: 'post-auth-restore' };
              else {
                // The route (and the cloud profile it reads) comes between the pull and the upload.
                await blockingRestore('post-auth-restore', async () => {
                  next = await routeAfterSignIn(current);
                });
                await refreshUser(current.user.id);
              }
            }
            next ??= await routeAfterSignIn(current);
            // The form starts from this account's saved answers (the cloud's among them), nobody else's.
            clearAnswers();
            hydrateAnswers(await savedResponses());
          },
          { onError: (err) => console.error('[APP] Post-auth setup view: routing threw:', err) },
        );
        const chosen = next ?? { screen: 'hook-0-0', reconsent: false };
        await ready(Reconsent, chosen.reconsent, 'Re-consent');
        running.current = false;
        if (run !== generation.current) return;
        setRoute({ screen: chosen.screen, connectRequired: false, reconsent: chosen.reconsent, initialEmail: null, onboarded: chosen.screen === 'tracking', restore });
        setSetup(null);
      })();
    },
    [refreshUser, blockingRestore, clearAnswers, hydrateAnswers],
  );
  // A background restore may bring the consent of another device: then the screen goes.
  const reconsentShowing = route?.screen === 'tracking' && route.reconsent;
  const reconsent = useMemo<ReconsentState>(
    () => ({
      showing: reconsentShowing,
      recheck: async () => {
        if (!reconsentShowing || !(await hasCurrentPrivacyConsent())) return;
        console.info('[APP] Consent is current after the background restore; re-consent not needed');
        setRoute((r) => (r ? { ...r, reconsent: false } : r));
      },
    }),
    [reconsentShowing],
  );
  // "Use another account": tracking stops before the sign-out, then the sign-in screen.
  const toSignIn = useCallback(() => {
    generation.current++;
    clearAnswers();
    setRoute((r) => (r ? { ...r, screen: 'authentication-0-0', connectRequired: false, reconsent: false, initialEmail: null } : r));
  }, [clearAnswers]);
  const signOutToSignIn = useAnotherAccount(toSignIn);
  const anotherAccount = useCallback(async () => void (await signOutToSignIn()), [signOutToSignIn]);
  const agreed = useCallback(() => {
    setRoute((r) => (r ? { ...r, reconsent: false } : r));
    if (session?.user) requestSyncPush('reconsent').catch((err) => console.warn('[APP] Re-consent: sync deferred:', err));
  }, [session?.user]);

  const abandonSetup = () => {
    generation.current++;
    running.current = false;
    setSetup(null);
  };

  // Each screen of the launch takes the full window, every time it comes back.
  const frame = launchFrame({
    cloudConfigured: isCloudConfigured,
    setup: setup !== null,
    restoreCard: restoreCard !== null,
    routed: resolved,
    connectRequired,
    screen: route?.screen ?? null,
  });
  useEffect(() => {
    if (frame !== 'full') return;
    // A full-window screen (sign-in, onboarding, a start-up card) reads "auto" as light; the tracker sets it back.
    setAutoLightOverride(true);
    void applyWindowMode({ platform: detectPlatform(), fullWindow: true, preset: getPopupSize() });
  }, [frame]);

  if (!isCloudConfigured) return <MisconfiguredBuildScreen />;
  if (setup)
    return (
      <Suspense fallback={<StartupCanvas />}>
        <Setup.Screen setup={setup} restore={restoreCard} onRetry={abandonSetup} />
      </Suspense>
    );
  if (restoreCard) return <LaunchShell surface={resolved ? 'canvas' : 'float'} title={restoreCard.title} detail={restoreCard.detail} progress={restoreCard.progress} />;
  if (route?.connectRequired)
    return (
      <Suspense fallback={<StartupCanvas />}>
        <Offline.Screen retry={auth.retryRestore} />
      </Suspense>
    );
  if (!route) return opening ? <LaunchShell surface="float" title="Opening Vantory" detail="Connecting to your account." progress="working" /> : null;
  if (route.screen === 'tracking')
    return (
      <ReconsentContext.Provider value={reconsent}>
        <LaunchRestoreContext.Provider value={route.restore}>{children}</LaunchRestoreContext.Provider>
        {route.reconsent && (
          <div className="onb-over">
            <Suspense fallback={<div className="launch-shell launch-shell--canvas onb-over" aria-busy="true" />}>
              <Reconsent.Screen
                email={session?.user.email ?? null}
                onAgreed={agreed}
                onSignOut={() => void anotherAccount()}
              />
            </Suspense>
          </div>
        )}
      </ReconsentContext.Provider>
    );
  if (isAccountScreen(route.screen)) {
    return (
      <Suspense fallback={<StartupCanvas />}>
        <AccountScreen onAuthenticated={onAuthenticated} initialEmail={route.initialEmail} />
      </Suspense>
    );
  }
  const finished = () => setRoute((r) => (r ? { ...r, screen: 'tracking', onboarded: true, reconsent: false } : r));
  return <>{onboarding ? onboarding(route.screen, finished, anotherAccount) : <OnboardingPending screen={route.screen} />}</>;
}
