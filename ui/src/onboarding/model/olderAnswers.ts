// The older per-question answers record: its keys, its read-back rules, and the
// journey answers it implies when no saved journey exists.
import { FRUSTRATIONS, INTENTS, ROLES, SOURCES, TRACKERS, WORK_STYLES } from './journeyConstants';
import { normalizeOnboardingAnswers, type JourneyAnswers, type JourneyOptions } from './journeyAnswers';
import { V3_FRICTION, V3_ROLE, V3_STYLE, V3_TOOL } from './snapshot';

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

/** "9:00 AM" style times as 24-hour "09:00"; other text unchanged. */
function to24Hour(t: string): string {
  const m = /^(\d{1,2}):(\d{2})\s*([AaPp][Mm])$/.exec(t.trim());
  if (!m) return t;
  let h = Number(m[1]);
  if (h < 1 || h > 12) return t;
  if (m[3].toLowerCase() === 'pm' && h !== 12) h += 12;
  if (m[3].toLowerCase() === 'am' && h === 12) h = 0;
  return `${String(h).padStart(2, '0')}:${m[2]}`;
}

export function answersFromOnboardingData(data: Partial<OnboardingData> | null | undefined, options: JourneyOptions): JourneyAnswers {
  const d = data ?? {};
  const raw: Raw = {};
  const profile = d.personalProfile;
  if (profile) {
    const ref = profile.referral.trim();
    const source = SOURCES.find((s) => s.id === ref || s.label === ref);
    if (source) raw.source = source.id;
    else if (ref === 'search') raw.source = 'google';
    else if (ref === 'social' || ref === 'community') Object.assign(raw, { source: 'other', channel: ref === 'social' ? 'Social media' : 'A community' });
    else if (ref) Object.assign(raw, { source: 'other', channel: ref.slice(0, 120) });
    const occ = profile.occupation.trim().toLowerCase();
    raw.role = ROLES.find((r) => r.toLowerCase() === occ) ?? V3_ROLE[occ];
    const exp = profile.experience.trim().toLowerCase();
    raw.style = WORK_STYLES.find((s) => s.toLowerCase() === exp) ?? V3_STYLE[exp] ?? V3_STYLE[occ];
  }
  const exp = d.timeTrackingExperience?.trim();
  if (exp) {
    const lowerExp = exp.toLowerCase();
    if (TRACKERS.some((t) => t.id === exp)) raw.tracker = exp;
    else if (V3_TOOL[lowerExp]) raw.tracker = V3_TOOL[lowerExp];
    else if (exp === 'never-tried') raw.tracker = 'nothing';
    else if (exp === 'messy') Object.assign(raw, { tracker: 'other', reason: 'Too messy' });
    else if (exp === 'not-helpful') Object.assign(raw, { tracker: 'other', reason: 'Didn’t help me improve' });
  }
  if (d.workMotivators) raw.intents = d.workMotivators.map((m) => (m === 'balance' ? 'focus' : m)).filter((m) => INTENTS.some((i) => i.id === m));
  if (d.biggestStruggle) raw.frustrations = d.biggestStruggle.map((s) => V3_FRICTION[s] ?? s).filter((s) => FRUSTRATIONS.some((f) => f.id === s));
  if (d.teamSetup) raw.workspaceName = d.teamSetup.teamName === 'My workspace' ? '' : d.teamSetup.teamName;
  if (d.accountType === 'team' || d.accountType === 'organization') raw.workspaceType = 'team';
  const sched = d.workSchedule;
  if (sched && sched.selectedDays.length > 0) Object.assign(raw, { days: sched.selectedDays, start: to24Hour(sched.startTime), end: to24Hour(sched.endTime) });
  const first = d.projects?.[0];
  if (first) Object.assign(raw, { project: first.name, color: first.color, billing: first.billingMethod, rate: first.rate });
  return normalizeOnboardingAnswers(raw, options);
}
