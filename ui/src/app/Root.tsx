// The application of every window: the error boundary, the provider stack and MainApp.
// The tracking provider stands below the widget and the developer controls, so
// this frame hands it theirs.
import { StrictMode, useMemo, type ReactNode } from 'react';
import { AuthProvider } from '../cloud/authContext';
import { DebugProvider, useDebugControls } from '../dev/DebugProvider';
import { OnboardingDataProvider } from '../onboarding/OnboardingDataProvider';
import { TrackerPortsContext, type TrackerPorts } from '../tracker/framePorts';
import { TimeTrackingProvider } from '../tracker/provider/TimeTrackingProvider';
import { UserProvider } from '../user/UserProvider';
import { getWidgetBridge } from '../widget/host/hostServices';
import { CrashCard } from './CrashCard';
import { ErrorBoundary } from './ErrorBoundary';
import { MainApp } from './MainApp';

/** The tracking provider with what it takes from above it: the widget bridge and the developer controls. */
function TrackingWithPorts({ children }: { children: ReactNode }) {
  const dev = useDebugControls();
  const ports = useMemo<TrackerPorts>(() => ({ widgetLines: getWidgetBridge, dev }), [dev]);
  return (
    <TrackerPortsContext.Provider value={ports}>
      <TimeTrackingProvider>{children}</TimeTrackingProvider>
    </TrackerPortsContext.Provider>
  );
}

export function Root({ view }: { view: string }) {
  // The widget renders nothing after a crash; the other windows show the card.
  const fallback = view === 'mini' ? undefined : (error: Error) => <CrashCard scope={view} error={error} />;
  return (
    <StrictMode>
      <ErrorBoundary scope={view} fallback={fallback}>
        <AuthProvider>
          <UserProvider>
            <OnboardingDataProvider>
              <DebugProvider>
                <TrackingWithPorts>
                  <MainApp />
                </TrackingWithPorts>
              </DebugProvider>
            </OnboardingDataProvider>
          </UserProvider>
        </AuthProvider>
      </ErrorBoundary>
    </StrictMode>
  );
}
