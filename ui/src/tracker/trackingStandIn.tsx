// Stand-in for the tracking core's TimeTrackingProvider: not tracking, no
// projects. The tracker issue replaces this file.
import { createContext, useContext, useEffect, type ReactNode } from 'react';
import { windowLabel } from '../shell';
import { watchAppClosing } from './closingSave';

export interface TimeTrackingValue {
  isTracking: boolean;
  activeProject: null;
  projects: never[];
  currentEntry: null;
  activityStatus: 'inactive';
  isTrackingMutationInFlight: () => boolean;
}

const IDLE: TimeTrackingValue = {
  isTracking: false,
  activeProject: null,
  projects: [],
  currentEntry: null,
  activityStatus: 'inactive',
  isTrackingMutationInFlight: () => false,
};

const TimeTrackingContext = createContext<TimeTrackingValue | null>(null);

export function TimeTrackingProvider({ children }: { children: ReactNode }) {
  // Nothing runs here, so a quit has nothing to save and is answered at once.
  useEffect(() => {
    if (windowLabel() !== 'main') return;
    const release = watchAppClosing(async () => undefined);
    return () => void release.then((unlisten) => unlisten());
  }, []);
  return <TimeTrackingContext.Provider value={IDLE}>{children}</TimeTrackingContext.Provider>;
}

export function useTimeTracking(): TimeTrackingValue {
  const ctx = useContext(TimeTrackingContext);
  if (!ctx) throw new Error('useTimeTracking must be used within a TimeTrackingProvider');
  return ctx;
}
