// Stand-in for the onboarding subsystem's OnboardingDataProvider: it keeps the
// answers in memory. The onboarding issue replaces this file.
import { createContext, useContext, useMemo, useRef, type ReactNode } from 'react';

export interface OnboardingResponse {
  question_key: string;
  response_value: unknown;
  answered_at?: string;
}

export interface OnboardingDataValue {
  getFullData: () => Record<string, unknown>;
  hydrateFromResponses: (responses: OnboardingResponse[]) => void;
  clearData: () => void;
}

const OnboardingDataContext = createContext<OnboardingDataValue | null>(null);

export function OnboardingDataProvider({ children }: { children: ReactNode }) {
  const answers = useRef<Record<string, unknown>>({});
  const value = useMemo<OnboardingDataValue>(
    () => ({
      getFullData: () => ({ ...answers.current }),
      hydrateFromResponses: (responses) => {
        for (const r of responses) answers.current[r.question_key] = r.response_value;
      },
      clearData: () => {
        answers.current = {};
      },
    }),
    [],
  );
  return <OnboardingDataContext.Provider value={value}>{children}</OnboardingDataContext.Provider>;
}

export function useOnboardingData(): OnboardingDataValue {
  const ctx = useContext(OnboardingDataContext);
  if (!ctx) throw new Error('useOnboardingData must be used within an OnboardingDataProvider');
  return ctx;
}
