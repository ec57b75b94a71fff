// What the tracker under the launch needs to know of re-consent: whether the
// re-consent screen is up (tracking is not ready meanwhile), and a way to ask
// again once a background restore may have brought the consent back.
import { createContext, useContext } from 'react';

export interface ReconsentState {
  showing: boolean;
  /** Reads the consent again; a consent now current puts the screen away. */
  recheck: () => Promise<void>;
}

export const ReconsentContext = createContext<ReconsentState>({ showing: false, recheck: async () => {} });

export const useReconsent = () => useContext(ReconsentContext);
