// "Complete random onboarding": fills onboarding with random answers, makes
// their project, completes onboarding and writes the profiles, as a finished
// journey would. Every outside effect comes in through `CompletionDeps`.
import type { NewProject } from '../../kit/data/localData';
import type { Project } from '../../kit/data/records';
import { dailyGoalHours, workScheduleFromAnswers } from '../model/goals';
import type { JourneyAnswers } from '../model/journeyAnswers';
import type { OnboardingData } from '../model/olderAnswers';
import { answersToResponses, randomOnboardingAnswers, type OnboardingResponseRow, type Random } from './randomOnboarding';

export const RANDOM_ONBOARDING_PUSH_REASON = 'dev-random-onboarding-complete';
export const RANDOM_ONBOARDING_FAILED = 'Could not complete random onboarding. Check the console and try again.';

export interface CompletionDeps {
  random?: Random;
  now?: () => Date;
  clearAnswers: () => void;
  resetProgress: () => Promise<void>;
  saveResponse: (questionKey: string, value: unknown) => Promise<void>;
  loadAnswers: (responses: OnboardingResponseRow[]) => void;
  markComplete: () => Promise<void>;
  projects: () => readonly Project[];
  createProject: (p: NewProject) => Promise<Project>;
  addProject: (p: Project) => void;
  setActiveProject: (p: Project) => Promise<void>;
  isTracking: () => boolean;
  profile: () => Record<string, unknown> | null;
  updateProfile: (patch: Record<string, unknown>) => Promise<void>;
  account: { id: string; email: string | null } | null;
  writeCloudProfile: (record: { authUserId: string; email: string | null; displayName: string; onboardingCompleted: true; onboardingData: OnboardingData }) => Promise<void>;
  requestPush: (reason: string) => Promise<unknown>;
  toTracking: () => void;
}

/** What the local profile is to get: only the fields that differ. */
export function profileChanges(data: OnboardingData, profile: Record<string, unknown> | null, accountEmail: string | null): Record<string, unknown> {
  const schedule = data.workSchedule;
  const wanted: Record<string, unknown> = { display_name: (data.personalProfile?.name ?? '').trim() };
  if (accountEmail) wanted.email = accountEmail.toLowerCase();
  if (schedule) {
    const a = { start: schedule.startTime, end: schedule.endTime, days: schedule.selectedDays as JourneyAnswers['days'] };
    wanted.work_schedule = workScheduleFromAnswers(a);
    wanted.daily_goal_hours = dailyGoalHours(a);
  }
  const same = (a: unknown, b: unknown) => JSON.stringify(a) === JSON.stringify(typeof b === 'string' && typeof a === 'object' ? safeParse(b) : b);
  return Object.fromEntries(Object.entries(wanted).filter(([k, v]) => v !== '' && !same(v, profile?.[k])));
}
function safeParse(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return text;
  }
}

/** The generated project: one of the same name made active, else created (and made active unless tracking runs). */
async function takeProject(data: OnboardingData, deps: CompletionDeps) {
  const wanted = data.projects[0];
  if (!wanted) return;
  const key = wanted.name.trim().toLowerCase();
  const same = deps.projects().find((p) => p.name.trim().toLowerCase() === key);
  if (same) return deps.setActiveProject(same);
  const billing = wanted.billingMethod;
  const made = await deps.createProject({ name: wanted.name.trim(), color: wanted.color, billing_method: billing, rate: billing === 'none' ? null : (wanted.rate ?? null) });
  deps.addProject(made);
  if (!deps.isTracking()) await deps.setActiveProject(made);
}

export async function completeRandomOnboarding(deps: CompletionDeps): Promise<OnboardingData> {
  const data = randomOnboardingAnswers(deps.random);
  const responses = answersToResponses(data, deps.now?.() ?? new Date()).filter((r) => r.response_value !== null);
  deps.clearAnswers();
  await deps.resetProgress();
  for (const r of responses) await deps.saveResponse(r.question_key, r.response_value);
  await takeProject(data, deps);
  deps.loadAnswers(responses);
  await deps.markComplete();
  const changes = profileChanges(data, deps.profile(), deps.account?.email ?? null);
  if (Object.keys(changes).length) await deps.updateProfile(changes);
  if (deps.account) {
    await deps.writeCloudProfile({ authUserId: deps.account.id, email: deps.account.email?.toLowerCase() ?? null, displayName: (data.personalProfile?.name ?? '').trim(), onboardingCompleted: true, onboardingData: data });
    await deps.requestPush(RANDOM_ONBOARDING_PUSH_REASON);
  }
  deps.toTracking();
  return data;
}
