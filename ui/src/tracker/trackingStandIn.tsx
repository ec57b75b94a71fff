// Stand-in for the tracking core's TimeTrackingProvider: not tracking, no
// projects. The tracker issue replaces this file.
import { createContext, useContext, type ReactNode } from 'react';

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
  return <TimeTrackingContext.Provider value={IDLE}>{children}</TimeTrackingContext.Provider>;
}

export function useTimeTracking(): TimeTrackingValue {
  const ctx = useContext(TimeTrackingContext);
  if (!ctx) throw new Error('useTimeTracking must be used within a TimeTrackingProvider');
  return ctx;
}
