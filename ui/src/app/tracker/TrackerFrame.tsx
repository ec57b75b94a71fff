// The tracker window's frame: the launch (sign-in, restore, onboarding) and,
// once it is through, the tracker; beside them, for the window's whole life, the
// nudges. Onboarding's code loads only when a device is sent through it.
import { lazy, Suspense } from 'react';
import { CloudLaunch } from '../../launch/CloudLaunch';
import { StartupCanvas } from '../../launch/screens/LaunchShell';
import { TrackerWindow } from './TrackerWindow';
import { TrayNotYet } from './TrayNotYet';
import { useWindowPlaced } from './useWindowPlaced';

// The nudges' code comes once the window is placed, after its first frame.
const Nudges = lazy(() => import('./Nudges').then((m) => ({ default: m.Nudges })));
const OnboardingEntry = lazy(() => import('../../onboarding/OnboardingEntry').then((m) => ({ default: m.OnboardingEntry })));

export function TrackerFrame({ requestedScreen, onRequestTaken }: { requestedScreen?: string; onRequestTaken: () => void }) {
  const placed = useWindowPlaced();
  return (
    <>
      {placed && (
        <Suspense fallback={null}>
          <Nudges />
        </Suspense>
      )}
      <TrayNotYet />
      <CloudLaunch
        onboarding={(_screen, done, anotherAccount) => (
          <Suspense fallback={<StartupCanvas />}>
            <OnboardingEntry onDone={done} onSignOut={anotherAccount} />
          </Suspense>
        )}
        requestedScreen={requestedScreen}
        onRequestTaken={onRequestTaken}
      >
        <TrackerWindow />
      </CloudLaunch>
    </>
  );
}
