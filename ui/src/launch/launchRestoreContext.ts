// The background restore the launch leaves for the tracker: after a launch or
// a sign-in whose account is verified and onboarded here. After a blocking
// restore there is none (the rows are already here).
import { createContext, useContext } from 'react';

export interface LaunchRestore {
  accountId: string;
  reason: string;
}

export const LaunchRestoreContext = createContext<LaunchRestore | null>(null);

export const useLaunchRestore = () => useContext(LaunchRestoreContext);
