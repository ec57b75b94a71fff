// The root of every window: the query parameter `view` picks the role, and
// each window loads only its own frame.
import { lazy, Suspense, useCallback } from 'react';
import { useAuth } from '../cloud/authContext';
import { isCloudConfigured } from '../cloud/cloudClient';
import { useRequestedScreen } from '../dev/DebugProvider';
import { LaunchShell, StartupCanvas } from '../launch/screens/LaunchShell';
import { MisconfiguredBuildScreen } from '../launch/screens/MisconfiguredBuildScreen';
import { useUser } from '../user/UserProvider';
import { useAuxiliaryAccess } from './auxiliaryAccess';
import { DashboardReadySignal } from './DashboardReadySignal';
import { legacyInitialPage, readEntryParams } from '../kit/shell/roles';

const loadDashboard = () => import('./dashboard/DashboardRoot');
const loadLegacyShell = () => import('./legacy/AppShell');
const loadTracker = () => import('./tracker/TrackerFrame').then((m) => ({ default: m.TrackerFrame }));
const loadMini = () => import('./widget/MiniApp').then((m) => ({ default: m.MiniApp }));
const DashboardRoot = lazy(loadDashboard);
const LegacyShell = lazy(loadLegacyShell);
const TrackerFrame = lazy(loadTracker);
const MiniApp = lazy(loadMini);

// A window fetches its frame's code at once: the dashboard while its access is
// still being checked, so that the page (and its ready signal) follow the check.
const entry = readEntryParams();
if (entry.view === 'dashboard') void (entry.shell === 'legacy' ? loadLegacyShell() : loadDashboard()).catch(() => undefined);
else if (entry.view === 'mini') void loadMini().catch(() => undefined);
else void loadTracker().catch(() => undefined);

export function MainApp() {
  const { view, page, shell } = readEntryParams();
  const auth = useAuth();
  const requested = useRequestedScreen();
  const setRequested = requested?.[1];
  const clearRequest = useCallback(() => setRequested?.(undefined), [setRequested]);
  const user = useUser();
  const auxiliary = view === 'mini' || view === 'dashboard';
  const access = useAuxiliaryAccess(auxiliary, {
    authLoading: auth.loading,
    session: auth.session,
    sessionStatus: auth.sessionStatus,
    userLoading: user.loading,
    currentUser: user.currentUser,
  });

  // A build without its cloud configuration can do nothing in any window. The
  // tracker window shows it through its launch, which gives it the full window.
  if (!isCloudConfigured && view === 'mini') return <MisconfiguredBuildScreen />;
  if (!isCloudConfigured && view === 'dashboard') {
    return (
      <>
        <MisconfiguredBuildScreen />
        <DashboardReadySignal />
      </>
    );
  }

  if (view === 'mini') {
    return (
      <Suspense fallback={null}>
        <MiniApp allowed={access === 'allowed'} />
      </Suspense>
    );
  }

  if (view === 'dashboard') {
    if (access === 'checking') return <StartupCanvas />;
    if (access === 'denied') {
      return (
        <>
          <LaunchShell surface="canvas" title="Sign in to Vantory" detail="Your dashboard opens after you sign in and finish setup." />
          <DashboardReadySignal />
        </>
      );
    }
    return (
      <Suspense fallback={<StartupCanvas />}>
        {shell === 'legacy' ? <LegacyShell initialPage={legacyInitialPage(page)} /> : <DashboardRoot page={page} />}
        <DashboardReadySignal />
      </Suspense>
    );
  }

  return (
    <Suspense fallback={null}>
      <TrackerFrame requestedScreen={requested?.[0]} onRequestTaken={clearRequest} />
    </Suspense>
  );
}
