// The older per-question answers record: its keys, its fields' shapes and its
// read-back rules. The journey answers it implies are olderAnswers.ts's; this
// part alone is what the windows' onboarding data provider holds.
export const ONBOARDING_QUESTION_KEYS = {
  personalProfile: 'profile-2-1',
  accountType: 'account-type-2-1a',
  teamSetup: 'team-setup-2-1b',
  timeTrackingExperience: 'tracking-exp-2-2',
  dailyWorkHours: 'work-hours-3-1',
  meetingTime: 'meeting-time-3-2',
  energyPeaks: 'energy-peaks-3-3',
  workDescription: 'work-desc-4-1',
  biggestStruggle: 'struggle-4-2',
  distractionFrequency: 'distraction-4-3',
  workLocation: 'work-location-4-4',
  workMotivators: 'motivators-5-1',
  taskCompletionRate: 'completion-5-2',
  salaryInfo: 'salary-6-1',
  projects: 'project-11-2',
  workSchedule: 'schedule-11-3',
  permissions: 'permissions-11-5',
} as const;

export type OlderField = keyof typeof ONBOARDING_QUESTION_KEYS;

export interface PersonalProfile {
  name: string;
  dateOfBirth: string;
  occupation: string;
  experience: string;
  location: string;
  referral: string;
}
export interface OlderProject {
  name: string;
  color: string;
  billingMethod: 'none' | 'hourly' | 'fixed';
  rate?: number;
}
export interface OlderSchedule {
  selectedDays: string[];
  startTime: string;
  endTime: string;
  dailyGoal: number;
}
export interface OlderPermissions {
  monitorApplications: boolean;
  detectIdleTime: boolean;
  readWindowTitles: boolean;
  launchAtStartup: boolean;
}

export interface OnboardingData {
  personalProfile: PersonalProfile | null;
  accountType: 'solo' | 'team' | 'organization' | null;
  teamSetup: { teamName: string } | null;
  timeTrackingExperience: string | null;
  dailyWorkHours: number | null;
  meetingTime: number | null;
  energyPeaks: string[] | null;
  workDescription: string | null;
  biggestStruggle: string[] | null;
  distractionFrequency: string | null;
  workLocation: string | null;
  workMotivators: string[] | null;
  taskCompletionRate: string | null;
  salaryInfo: { type: string; amount?: string } | null;
  projects: OlderProject[];
  workSchedule: OlderSchedule | null;
  permissions: OlderPermissions | null;
}

export const emptyOnboardingData = (): OnboardingData => ({
  personalProfile: null,
  accountType: null,
  teamSetup: null,
  timeTrackingExperience: null,
  dailyWorkHours: null,
  meetingTime: null,
  energyPeaks: null,
  workDescription: null,
  biggestStruggle: null,
  distractionFrequency: null,
  workLocation: null,
  workMotivators: null,
  taskCompletionRate: null,
  salaryInfo: null,
  projects: [],
  workSchedule: null,
  permissions: null,
});

type Raw = Record<string, unknown>;
const isObject = (v: unknown): v is Raw => typeof v === 'object' && v !== null && !Array.isArray(v);
const isText = (v: unknown): v is string => typeof v === 'string';
const textList = (v: unknown): v is string[] => Array.isArray(v) && v.every(isText);
const str = (v: unknown) => (isText(v) ? v : '');

/** One saved response read back into its field's shape, or undefined when its shape is wrong. */
function readField(field: OlderField, v: unknown): unknown {
  switch (field) {
    case 'personalProfile':
      return isObject(v)
        ? { name: str(v.name), dateOfBirth: str(v.dateOfBirth), occupation: str(v.occupation), experience: str(v.experience), location: str(v.location), referral: str(v.referral) }
        : undefined;
    case 'accountType':
      return v === 'solo' || v === 'team' || v === 'organization' ? v : undefined;
    case 'teamSetup':
      return isObject(v) && isText(v.teamName) ? { teamName: v.teamName } : undefined;
    case 'dailyWorkHours':
    case 'meetingTime':
      return typeof v === 'number' ? v : undefined;
    case 'energyPeaks':
    case 'workMotivators':
      return textList(v) ? v : undefined;
    case 'biggestStruggle':
      return textList(v) ? v : isText(v) ? [v] : undefined;
    case 'salaryInfo':
      return isObject(v) && isText(v.type) ? { type: v.type, ...(isText(v.amount) ? { amount: v.amount } : {}) } : undefined;
    case 'projects':
      return Array.isArray(v)
        ? v
            .filter(isObject)
            .map((p) => ({
              name: str(p.name),
              color: isText(p.color) ? p.color : '#D9A566',
              billingMethod: p.billingMethod === 'hourly' || p.billingMethod === 'fixed' ? p.billingMethod : 'none',
              ...(typeof p.rate === 'number' ? { rate: p.rate } : {}),
            }))
            .filter((p) => p.name.trim() !== '')
        : undefined;
    case 'workSchedule':
      return isObject(v) && textList(v.selectedDays)
        ? { selectedDays: v.selectedDays, startTime: str(v.startTime), endTime: str(v.endTime), dailyGoal: typeof v.dailyGoal === 'number' ? v.dailyGoal : 8 }
        : undefined;
    case 'permissions':
      return isObject(v)
        ? { monitorApplications: !!v.monitorApplications, detectIdleTime: !!v.detectIdleTime, readWindowTitles: !!v.readWindowTitles, launchAtStartup: !!v.launchAtStartup }
        : undefined;
    default:
      return isText(v) ? v : undefined;
  }
}

const FIELD_BY_KEY = new Map(Object.entries(ONBOARDING_QUESTION_KEYS).map(([f, k]) => [k as string, f as OlderField]));

/** The older record rebuilt from saved responses (oldest first; later ones win). */
export function onboardingDataFromResponses(responses: readonly { question_key: string; response_value: unknown }[]): OnboardingData {
  const data = emptyOnboardingData() as unknown as Raw;
  for (const r of responses) {
    const field = FIELD_BY_KEY.get(r.question_key);
    if (!field) continue;
    const value = readField(field, r.response_value);
    if (value !== undefined) data[field] = value;
  }
  return data as unknown as OnboardingData;
}
