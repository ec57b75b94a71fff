// The tracker window's root: start-up routing to the popup (or the account and
// onboarding screens), the window's frame, the requests and fan-out, the tray.
import { lazy, Suspense, useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { LaunchShell } from '../../launch/screens/LaunchShell';
import { useAuth } from '../../cloud/authContext';
import { detectPlatform } from '../../kit/services/platform';
import { FROM_APP_WINDOWS, FROM_BACKEND, emitTo, invoke, isInsideShell, listenFrom, type Unlisten } from '../../kit/shell';
import { getPopupSize, watchPopupSize, type PopupSize } from '../../tracker/popup/popupLayout';
import { FrozenWhileHidden } from '../../tracker/popup/FrozenWhileHidden';
import { TrackerPopup, type TrackerPopupProps } from '../../tracker/popup/TrackerPopup';
import { useTrackerFocus } from '../../tracker/popup/useFocusSession';
import { useOnboardingData } from '../../onboarding/OnboardingDataProvider';
import { usePageHidden } from '../../tracker/pageVisibility';
import { setTrackingReady } from '../../tracker/readiness';
import type { DashboardIntent } from '../../kit/relay/dashboardIntent';
import { quickActionsReady } from '../../tracker/requests/trayModel';
import { useTrackingRequests } from '../../tracker/requests/useTrackingRequests';
import { useTrayQuickActions } from '../../tracker/requests/useTrayQuickActions';
import { useSteadyTracking, useTimeTracking } from '../../tracker/trackingContext';
import { todayProjectTotals, useTodayStore, type TodayEntries } from '../../tracker/useTodayEntries';
import { useUser } from '../../user/UserProvider';
import { senderAllowed } from '../../kit/shell/senders';
import { identityReadiness } from '../../cloud/launchGates';
import { applyPopupPreset, applyWindowMode } from '../../windows/popupWindowMode';
import { trackerFrame } from '../../windows/screenFrame';
import { setAutoLightOverride } from '../../kit/services/theme';
import { watchPutAway } from '../../tracker/popup/putAway';
import { startUpdaterService } from '../../kit/services/updater/updater';
import { useSyncRelay } from '../../dev/debug/useSyncRelay';
import { SyncChip } from '../../launch/screens/SyncChip';
import { useBackgroundRestore, type PendingRestore } from './useBackgroundRestore';
import { useWindowPlaced } from './useWindowPlaced';
import { useReconsent } from '../../launch/reconsentContext';
import { useLaunchRestore } from '../../launch/launchRestoreContext';

const IDENTITY_RECOVERY_WAIT_MS = 1_800;

// The widget's host draws nothing here: its code comes after the popup's first frame.
const WidgetHost = lazy(() => import('../widget/WidgetHost').then((m) => ({ default: m.WidgetHost })));
// So does the sync schedule, which stays mounted whatever the window shows.
const SyncSchedule = lazy(() => import('./SyncSchedule').then((m) => ({ default: m.SyncSchedule })));
// And the release notes, shown once the running version is known, after the first frame.
const WhatsNew = lazy(() => import('../../tracker/popup/WhatsNewCard').then((m) => ({ default: m.WhatsNewAtLaunch })));
// The dashboard's window (and the intents handed to it) is opened on request: its code comes with the first.
const dashboardWindow = () => import('../../windows/dashboardWindow');
const openDashboardWindow = (page: string, intent?: DashboardIntent) =>
  dashboardWindow().then((m) => m.openDashboardWindow(page, intent));

// The popup with the tracker window's focus session. It alone here reads the
// provider's per-second figures: the session runs on them whether or not the
// popup is drawn (breaks begin and end on time while it is hidden), and the
// popup itself is held still while hidden.
function PopupWithFocus({ hidden, today, ...handlers }: { hidden: boolean; today: TodayEntries } & Omit<TrackerPopupProps, 'focus' | 'projectTotals'>) {
  const tracking = useTimeTracking();
  const focus = useTrackerFocus(tracking, { publish: true });
  // Hidden, the popup takes no props: its totals are worked out once it shows again.
  const projectTotals = hidden ? NO_TOTALS : todayProjectTotals(today, tracking);
  return (
    <FrozenWhileHidden hidden={hidden} tracking={tracking}>
      <TrackerPopup focus={focus} projectTotals={projectTotals} {...handlers} />
    </FrozenWhileHidden>
  );
}
const NO_TOTALS: Record<string, number> = {};

export function TrackerWindow() {
  const auth = useAuth();
  const user = useUser();
  // Steady only: this window's root and what hangs off it do not render on the provider's second.
  const tracking = useSteadyTracking();
  const inShell = isInsideShell();
  useSyncRelay(inShell);
  const gateResolved = true;
  const [screen, setScreen] = useState('tracking');
  const connectRequired = false;
  const [forcedAuthScreen, setForcedAuthScreen] = useState(false);
  const reconsent = useReconsent();
  const reconsentShowing = reconsent.showing;
  const launchRestore = useLaunchRestore();
  const [teardown, setTeardown] = useState(false);
  const { clearData: clearAnswers } = useOnboardingData();

  const session = auth.session;
  const sessionUserId = session?.user.id ?? null;
  const identityGate = identityReadiness({
    hasAuthSession: Boolean(session),
    userLoading: user.loading,
    hasCurrentUser: Boolean(user.currentUser),
    localProfileMatchesAuth: !session || user.currentUser?.auth_user_id === sessionUserId,
    userError: user.error,
  });

  // Start-up routing is the launch's (CloudLaunch): this window is mounted on the tracker screen.
  useEffect(() => {
    document.documentElement.classList.remove('vantory-launching');
  }, []);

  // --- teardown and recovery ---------------------------------------------------------
  const { stopTracking, isTracking } = tracking;
  const stopBeforeTeardown = useCallback(
    async (reason: string) => {
      if (!isTracking) return;
      console.warn(`[AUTH] ${reason}: stopping active tracking session before auth teardown`);
      setTeardown(true);
      try {
        await stopTracking();
      } finally {
        setTeardown(false);
      }
    },
    [isTracking, stopTracking],
  );

  useEffect(() => {
    if (identityGate !== 'auth-recovery' || !sessionUserId || screen !== 'tracking') return;
    console.warn('[APP] Product identity mismatch detected; waiting before recovery', { account: sessionUserId.slice(0, 8), hasProfile: Boolean(user.currentUser), error: user.error, delay: IDENTITY_RECOVERY_WAIT_MS });
    const timer = setTimeout(() => {
      console.error('[APP] Product identity recovery required; clearing bad auth/local state');
      void (async () => {
        await stopBeforeTeardown('product identity recovery').catch(() => undefined);
        await auth.signOut().catch((err) => console.error('[APP] Product identity recovery sign-out failed:', err));
        clearAnswers();
        setForcedAuthScreen(true);
        setScreen('authentication-0-0');
      })();
    }, IDENTITY_RECOVERY_WAIT_MS);
    return () => clearTimeout(timer);
  }, [identityGate, sessionUserId, screen, user.currentUser, user.error, stopBeforeTeardown, auth, clearAnswers]);

  // Sign-out asked for by another window.
  useEffect(() => {
    if (!inShell) return;
    const release = listenFrom('auth:request-signout', FROM_APP_WINDOWS, () => {
      void (async () => {
        await stopBeforeTeardown('cross-window logout').catch(() => undefined);
        try {
          await auth.signOut();
        } catch (err) {
          console.error('[AUTH] signOut during cross-window logout failed:', err);
          return;
        }
        clearAnswers();
        setForcedAuthScreen(true);
        setScreen('authentication-0-0');
        try {
          await invoke('plugin:window|show', { label: 'main' });
          await invoke('plugin:window|set_focus', { label: 'main' });
          await invoke('plugin:window|close', { label: 'dashboard' }).catch(() => undefined);
          await invoke('plugin:window|hide', { label: 'mini' }).catch(() => undefined);
        } catch (err) {
          console.error('[AUTH] window teardown on logout failed:', err);
        }
      })();
    });
    return () => void release.then((u) => u());
  }, [inShell, stopBeforeTeardown, auth, clearAnswers]);

  // Launch at login follows the profile's setting.
  const launchOnStartup = user.currentUser ? Boolean(user.currentUser.launch_on_startup) : null;
  useEffect(() => {
    if (!inShell || launchOnStartup === null) return;
    void (async () => {
      try {
        const enabled = await invoke<boolean>('plugin:autostart|is_enabled');
        if (enabled === launchOnStartup) return;
        await invoke(launchOnStartup ? 'plugin:autostart|enable' : 'plugin:autostart|disable');
        console.info('[APP] Autostart reconciled:', { wanted: launchOnStartup });
      } catch (err) {
        console.error('[APP] Autostart reconcile failed:', err);
      }
    })();
  }, [inShell, launchOnStartup]);

  // The first popup comes first: what it does not need starts once the window is placed.
  const placed = useWindowPlaced();

  // Updates: checked once the window is placed, then every 6 hours.
  useEffect(() => (placed ? startUpdaterService() : undefined), [placed]);

  // --- derived flags -----------------------------------------------------------------------
  const fullWindow =
    screen !== 'tracking' || connectRequired || trackerFrame({ forcedAuthScreen, identityRecovery: identityGate === 'auth-recovery', reconsentShowing }) === 'full';
  const trackingReady =
    quickActionsReady({
      isTrackerWindow: true,
      insideShell: inShell,
      gateResolved,
      screen,
      identityGate,
      restoreRunning: false,
      connectRequired,
      forcedAuthScreen,
      teardownActive: teardown,
      reconsentShowing,
    }) && Boolean(user.currentUser);

  useEffect(() => {
    setTrackingReady(trackingReady);
  }, [trackingReady]);
  // "Auto" reads light on the full-window screens (re-consent, the account check), as on the launch's.
  useEffect(() => setAutoLightOverride(fullWindow), [fullWindow]);
  // While "Checking your account" shows, a profile that failed to load is said once per error.
  const checkingError = screen === 'tracking' && identityGate === 'auth-recovery' ? user.error : null;
  useEffect(() => {
    if (checkingError) console.warn('[APP] Waiting for product identity readiness:', checkingError);
  }, [checkingError]);
  useEffect(() => () => setTrackingReady(false), []);

  // The tray's "Show widget", offered from the moment the shell hears that tracking is ready. The
  // widget's host comes later (its code and its start wait for the window's placement): an ask
  // made meanwhile is kept here and taken by the host once it runs; leaving the screen drops it.
  const [trayAsk, setTrayAsk] = useState(false);
  const takeTrayAsk = useCallback(() => setTrayAsk(false), []);
  useEffect(() => {
    if (!inShell || !trackingReady) return;
    const release = listenFrom('tray:show-widget', FROM_BACKEND, () => setTrayAsk(true));
    return () => {
      setTrayAsk(false);
      void release.then((u) => u());
    };
  }, [inShell, trackingReady]);

  useTrayQuickActions({ active: inShell, trackingReady });
  useTrackingRequests(inShell);

  // --- the window's frame ----------------------------------------------------------------------
  const platform = useMemo(() => detectPlatform(), []);
  const [preset, setPreset] = useState<PopupSize>(() => getPopupSize());
  useEffect(() => {
    if (!gateResolved) return;
    void applyWindowMode({ platform, fullWindow, preset: getPopupSize() });
  }, [gateResolved, fullWindow, platform]);
  useEffect(() => watchPopupSize(setPreset, (meta) => senderAllowed(meta, FROM_APP_WINDOWS)), []);
  useEffect(() => {
    if (!inShell) return;
    const release = watchPutAway();
    return () => void release.then((u) => u());
  }, [inShell]);
  const appliedPreset = useRef(preset);
  useEffect(() => {
    if (!gateResolved || fullWindow || appliedPreset.current === preset || !inShell) return;
    const from = appliedPreset.current;
    appliedPreset.current = preset;
    applyPopupPreset(platform, from, preset).catch((err) => console.warn('[TPV2] Unable to apply the popup size:', err));
  }, [preset, gateResolved, fullWindow, platform, inShell]);

  // --- window requests -----------------------------------------------------------------------------
  useEffect(() => {
    if (!inShell) return;
    const releases: Promise<Unlisten>[] = [
      listenFrom('tray:open-dashboard', FROM_BACKEND, () => {
        if (!reconsentShowing) void openDashboardWindow('dashboard');
      }),
      listenFrom('widget:request', { windows: ['mini'] }, (p) => {
        const req = (p ?? {}) as { kind?: string; page?: string; toggle?: boolean };
        if (req.kind === 'open-dashboard') {
          if (req.page === 'calendar/note') void import('../../kit/relay/dashboardIntent').then((m) => openDashboardWindow('calendar', m.createNoteIntent(Date.now())));
          else if (req.page === 'projects' || req.page === 'calendar') void openDashboardWindow(req.page);
        } else if (req.kind === 'open-popup') {
          void (async () => {
            try {
              const visible = await invoke<boolean>('plugin:window|is_visible', { label: 'main' });
              const minimized = await invoke<boolean>('plugin:window|is_minimized', { label: 'main' });
              if (req.toggle && visible && !minimized) await invoke('plugin:window|close', { label: 'main' });
              else {
                await invoke('plugin:window|show', { label: 'main' });
                await invoke('plugin:window|unminimize', { label: 'main' });
                await invoke('plugin:window|set_focus', { label: 'main' });
              }
            } catch (err) {
              console.warn('[APP] Unable to open or put away the popup from the widget:', err);
            }
          })();
        }
      }),
      listenFrom('dashboard:intent-pull', { windows: ['dashboard'] }, () => {
        void dashboardWindow().then(({ takePendingIntent, dropPendingIntent }) => {
          const intent = takePendingIntent();
          if (!intent) return;
          if (!(intent.expiresAt > Date.now())) dropPendingIntent(intent.id);
          else void emitTo('dashboard', 'dashboard:intent', intent);
        });
      }),
      listenFrom('dashboard:intent-ack', { windows: ['dashboard'] }, (p) => {
        void dashboardWindow().then((m) => m.dropPendingIntent((p as { id?: string } | null)?.id));
      }),
    ];
    return () => {
      for (const r of releases) void r.then((u) => u());
    };
  }, [inShell, reconsentShowing]);

  const today = useTodayStore(screen === 'tracking' && gateResolved, user.currentUser?.id ?? null, tracking.liveDayKey, tracking.currentEntry?.id ?? null, tracking.isTracking);
  const hidden = usePageHidden();

  // The launch leaves a background restore for a device that was onboarded here.
  const [pendingRestore] = useState<PendingRestore | null>(launchRestore);
  const syncChip = useBackgroundRestore({
    pending: pendingRestore,
    sessionAccountId: sessionUserId,
    // Also under the re-consent screen: the restore may bring the consent back.
    ready: inShell && placed && screen === 'tracking' && !forcedAuthScreen && identityGate === 'ready' && Boolean(user.currentUser),
    refreshTracking: tracking.refreshLocalTrackingData,
    refreshTotals: today.refresh,
    onDone: () => void reconsent.recheck(),
  });

  // Leaving the tracker, the launch gives the window its full frame (screenFrame).

  // --- rendering ----------------------------------------------------------------------------------
  let content: ReactNode;
  if (screen === 'tracking' && identityGate === 'auth-recovery') content = <LaunchShell surface="canvas" title="Checking your account" detail="One moment." progress="working" />;
  else if (screen === 'tracking' && !forcedAuthScreen) {
    const projectById = (id: string) => tracking.projects.find((p) => p.id === id);
    content = (
      <>
      <Suspense fallback={null}>
        <WidgetHost active={trackingReady && placed} trayAsk={trayAsk} takeTrayAsk={takeTrayAsk} />
      </Suspense>
      <PopupWithFocus
        hidden={hidden}
        today={today}
        onStartTracking={(id) => {
          const p = projectById(id);
          if (p) tracking.syncActiveProject(p);
        }}
        onChangeProject={(id) => {
          const p = projectById(id);
          if (p) void tracking.setActiveProject(p);
        }}
        onStopSession={() => void today.refresh()}
        onOpenDashboard={() => void openDashboardWindow('dashboard')}
        onAddProject={() => void openDashboardWindow('projects/new-project')}
        onManageProjects={() => void openDashboardWindow('projects')}
      />
      <Suspense fallback={null}>
        <WhatsNew />
      </Suspense>
      <SyncChip view={syncChip} />
      </>
    );
  }
  // After a sign-out here the launch's account screens take over once the session is gone.
  else content = <LaunchShell surface="canvas" title="Signing out" detail="One moment." />;

  return (
    <>
      <Suspense fallback={null}>
        <SyncSchedule active={trackingReady} userId={sessionUserId} />
      </Suspense>
      {content}
    </>
  );
}
