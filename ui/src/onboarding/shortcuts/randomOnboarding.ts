// A complete set of older-style onboarding answers, picked at random, for the
// developer's "Complete random onboarding" shortcut; and the responses they
// are saved as.
import { ONBOARDING_QUESTION_KEYS, type OlderField, type OnboardingData } from '../model/olderAnswers';

export type Random = () => number;

const FIRST = ['Avery', 'Blake', 'Corin', 'Dara', 'Emery', 'Finley', 'Harper', 'Jules', 'Kai', 'Rowan'];
const LAST = ['Ashdown', 'Brightwater', 'Calloway', 'Dunmore', 'Ellery', 'Fairholm', 'Greystone', 'Hollins', 'Merrow', 'Thornbury'];
const PROJECT_NAMES = ['Client Portal', 'Launch Sprint', 'Design System', 'Ops Console', 'Content Engine'];
const PROJECT_COLORS = ['#60A5FA', '#4ADE80', '#F87171', '#D9A566', '#A78BFA', '#C77D4C'];
const WEEKDAYS = ['monday', 'tuesday', 'wednesday', 'thursday', 'friday'];

const int = (random: Random, min: number, max: number) => min + Math.floor(random() * (max - min + 1));
const pick = <T>(random: Random, list: readonly T[]): T => list[Math.floor(random() * list.length)];
function two<T>(random: Random, list: readonly T[]): T[] {
  const copy = [...list];
  for (let i = copy.length - 1; i > 0; i--) {
    const j = Math.floor(random() * (i + 1));
    [copy[i], copy[j]] = [copy[j], copy[i]];
  }
  return copy.slice(0, 2);
}
const pad = (n: number) => String(n).padStart(2, '0');

export function randomOnboardingAnswers(random: Random = Math.random): OnboardingData {
  const goal = pick(random, [6, 7, 8, 9]);
  const billing = pick(random, ['hourly', 'none'] as const);
  const salary = pick(random, ['prefer-not', 'salary', 'hourly'] as const);
  return {
    personalProfile: {
      name: `${pick(random, FIRST)} ${pick(random, LAST)}`,
      dateOfBirth: `${int(random, 1979, 2003)}-${pad(int(random, 1, 12))}-${pad(int(random, 1, 28))}`,
      occupation: pick(random, ['software-engineering', 'design', 'product', 'marketing', 'founder', 'freelancer']),
      experience: pick(random, ['0-1', '1-3', '3-5', '5-10', '10+']),
      location: pick(random, ['us', 'gb', 'pk', 'ca', 'de', 'ae']),
      referral: pick(random, ['google', 'x', 'linkedin', 'youtube', 'reddit', 'other']),
    },
    accountType: 'solo',
    teamSetup: null,
    timeTrackingExperience: pick(random, ['never-tried', 'basic-tools', 'manual-timesheets', 'advanced-user']),
    dailyWorkHours: goal + random() * 1.5,
    meetingTime: pick(random, [0.5, 1, 1.5, 2, 2.5]),
    energyPeaks: two(random, ['early-morning', 'mid-morning', 'afternoon', 'evening']),
    workDescription: pick(random, ['building product features', 'client delivery', 'design and planning', 'juggling deep work']),
    biggestStruggle: two(random, ['context-switching', 'staying-focused', 'planning', 'overwork']),
    distractionFrequency: pick(random, ['rarely', 'few-times', 'often']),
    workLocation: pick(random, ['home', 'office', 'hybrid', 'travel']),
    workMotivators: two(random, ['completion', 'progress', 'clarity', 'income']),
    taskCompletionRate: pick(random, ['40-60', '60-80', '80-100']),
    salaryInfo:
      salary === 'prefer-not'
        ? { type: 'prefer-not' }
        : salary === 'salary'
          ? { type: 'salary', amount: String(int(random, 60_000, 149_999)) }
          : { type: 'hourly', amount: String(int(random, 45, 139)) },
    projects: [
      {
        name: `${pick(random, PROJECT_NAMES)} ${int(random, 100, 999)}`,
        color: pick(random, PROJECT_COLORS),
        billingMethod: billing,
        ...(billing === 'hourly' ? { rate: int(random, 40, 149) } : {}),
      },
    ],
    workSchedule: {
      selectedDays: [...WEEKDAYS],
      startTime: pick(random, ['08:30', '09:00', '09:30', '10:00']),
      endTime: pick(random, ['17:00', '17:30', '18:00', '18:30']),
      dailyGoal: goal,
    },
    permissions: { monitorApplications: true, detectIdleTime: true, readWindowTitles: true, launchAtStartup: false },
  };
}

export interface OnboardingResponseRow {
  question_key: string;
  response_value: unknown;
  answered_at: string;
}

/** One response per answered field, all stamped with the same time; null fields are left out. */
export function answersToResponses(data: OnboardingData, now: Date = new Date()): OnboardingResponseRow[] {
  const answeredAt = now.toISOString();
  return (Object.keys(ONBOARDING_QUESTION_KEYS) as OlderField[])
    .filter((field) => data[field] !== null && data[field] !== undefined)
    .map((field) => ({ question_key: ONBOARDING_QUESTION_KEYS[field], response_value: data[field], answered_at: answeredAt }));
}
