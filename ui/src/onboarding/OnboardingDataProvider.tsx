// The older per-question answers, held in memory and written under their
// question keys before the record changes.
import { createContext, useCallback, useContext, useMemo, useRef, type ReactNode } from 'react';
import { emptyOnboardingData, ONBOARDING_QUESTION_KEYS, onboardingDataFromResponses, type OlderField, type OlderProject, type OnboardingData } from './model/olderRecord';
import { saveOnboardingResponse, type OnboardingResponse } from './persistence';

export type { OnboardingResponse };

export interface OnboardingDataValue {
  data: OnboardingData;
  save: (field: OlderField, value: unknown) => Promise<void>;
  updatePersonalProfile: (v: OnboardingData['personalProfile']) => Promise<void>;
  updateAccountType: (v: NonNullable<OnboardingData['accountType']>) => Promise<void>;
  updateTeamSetup: (v: OnboardingData['teamSetup']) => Promise<void>;
  updateTimeTrackingExperience: (v: string) => Promise<void>;
  updateBiggestStruggle: (v: string[]) => Promise<void>;
  updateWorkMotivators: (v: string[]) => Promise<void>;
  updateWorkSchedule: (v: OnboardingData['workSchedule']) => Promise<void>;
  updatePermissions: (v: OnboardingData['permissions']) => Promise<void>;
  addProject: (p: OlderProject) => Promise<void>;
  hydrateFromResponses: (responses: readonly Pick<OnboardingResponse, 'question_key' | 'response_value'>[]) => void;
  clearData: () => void;
  getFullData: () => OnboardingData;
}

const OnboardingDataContext = createContext<OnboardingDataValue | null>(null);
const TAG = '[ONBOARDING_DATA]';

export function OnboardingDataProvider({ children }: { children: ReactNode }) {
  const record = useRef<OnboardingData>(emptyOnboardingData());

  const save = useCallback(async (field: OlderField, value: unknown) => {
    try {
      await saveOnboardingResponse(ONBOARDING_QUESTION_KEYS[field], value);
    } catch (err) {
      console.error(`${TAG} Could not save ${field}:`, err);
      throw err;
    }
    const next = { ...record.current, [field]: value } as OnboardingData;
    if (field === 'accountType' && value === 'solo') next.teamSetup = null;
    record.current = next;
  }, []);

  const value = useMemo<OnboardingDataValue>(
    () => ({
      get data() {
        return record.current;
      },
      save,
      updatePersonalProfile: (v) => save('personalProfile', v),
      updateAccountType: (v) => save('accountType', v),
      updateTeamSetup: (v) => save('teamSetup', v),
      updateTimeTrackingExperience: (v) => save('timeTrackingExperience', v),
      updateBiggestStruggle: (v) => save('biggestStruggle', v),
      updateWorkMotivators: (v) => save('workMotivators', v),
      updateWorkSchedule: (v) => save('workSchedule', v),
      updatePermissions: (v) => save('permissions', v),
      addProject: (p) => save('projects', [...record.current.projects, p]),
      hydrateFromResponses: (responses) => {
        record.current = onboardingDataFromResponses(responses);
      },
      clearData: () => {
        record.current = emptyOnboardingData();
      },
      getFullData: () => ({ ...record.current }),
    }),
    [save],
  );
  return <OnboardingDataContext.Provider value={value}>{children}</OnboardingDataContext.Provider>;
}

export function useOnboardingData(): OnboardingDataValue {
  const ctx = useContext(OnboardingDataContext);
  if (!ctx) throw new Error('useOnboardingData must be used within an OnboardingDataProvider');
  return ctx;
}
