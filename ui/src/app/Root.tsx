// The application of every window: the error boundary, the provider stack and MainApp.
import { StrictMode } from 'react';
import { AuthProvider } from '../cloud/authContext';
import { DebugProvider } from '../dev/DebugProvider';
import { OnboardingDataProvider } from '../onboarding/OnboardingDataProvider';
import { TimeTrackingProvider } from '../tracker/TimeTrackingProvider';
import { UserProvider } from '../user/UserProvider';
import { CrashCard } from './CrashCard';
import { ErrorBoundary } from './ErrorBoundary';
import { MainApp } from './MainApp';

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
                <TimeTrackingProvider>
                  <MainApp />
                </TimeTrackingProvider>
              </DebugProvider>
            </OnboardingDataProvider>
          </UserProvider>
        </AuthProvider>
      </ErrorBoundary>
    </StrictMode>
  );
}
