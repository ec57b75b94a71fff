// The journey against the real backend: a linked account driven through every
// required step, a restart of the store mid-journey, and back from privacy.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { HOST_PATH, hostAvailable, makeDataDir, removeDataDir, startHost, type HostRun } from '../../../tests/host/hostBridge.mjs';
import { localData } from '../../kit/data/localData';
import { invoke } from '../../kit/shell';
import { TimeTracker } from '../../tracker/engine/timeTracker';
import { silentLog } from '../../testing/fakeTrackerData';
import { ONBOARDING_QUESTION_KEYS, onboardingDataFromResponses, type OlderField } from '../model/olderAnswers';
import { PRIVACY_POLICY_VERSION } from '../consent/privacyNotice';
import { onboardingPersistence, type OnboardingProgress } from '../persistence';
import { createJourneyAdapter, type AccountView, type CompletionResult } from './journeyAdapter';
import { JourneyController } from './journeyController';
import { engineTracking } from './engineTracking';
import { PracticeSession } from './practiceSession';

const runs = hostAvailable();
if (!runs) console.warn(`vantory-host not built at ${HOST_PATH}; the journey run is skipped`);

const AUTH_ID = '3f0b6c1e-8d1a-4a5e-9c1e-2b7d4e6f8a90';
const EMAIL = 'ada@example.com';
type Profile = NonNullable<AccountView['profile']> & Record<string, unknown>;

let dataDir = '';
let host: HostRun;
const boot = async () => {
  host = await startHost(HOST_PATH, { dataDir });
  window.__vantory = host.bridge;
};

/** One mounted journey: the controller, its adapter and its practice, over the running host. */
async function mountJourney() {
  let profile = (await (invoke('get_current_user') as Promise<Profile>))!;
  const responses = async () => ((await onboardingPersistence.loadOnboardingProgress()) as OnboardingProgress).responses;
  let older = onboardingDataFromResponses(await responses());
  const engine = new TimeTracker({}, { log: silentLog });
  const completions: CompletionResult[] = [];
  let practice: PracticeSession | null = null;
  const adapter = createJourneyAdapter({
    account: () => ({ userId: AUTH_ID, email: EMAIL, metadata: {}, profile }),
    mounted: () => true,
    platform: 'linux',
    older: {
      getFullData: () => older,
      save: async (field: OlderField, value: unknown) => {
        await onboardingPersistence.saveOnboardingResponse(ONBOARDING_QUESTION_KEYS[field], value);
        older = { ...older, [field]: value };
      },
    },
    projects: localData,
    user: {
      updateUserData: async (id, fields) => {
        profile = (await (invoke('update_user', { id, request: fields }) as Promise<Profile>))!;
      },
      markOnboardingComplete: async (id, step) => {
        profile = (await (invoke('complete_onboarding', { id, step }) as Promise<Profile>))!;
      },
    },
    tracking: { isTracking: () => engine.isTracking(), refreshProjects: async () => {}, setActiveProject: () => {}, setDailyGoalHours: () => {} },
    persistence: onboardingPersistence,
    stopPractice: async () => practice?.stopIfRunning(),
    onComplete: (r) => completions.push(r),
    adoptPractice: (id) => practice?.adopt(id),
    log: () => {},
  });
  const controller = new JourneyController(adapter, 'linux', () => {});
  await controller.load();
  practice = new PracticeSession(engineTracking(engine), adapter.savePractice, () => controller.getState().snapshot?.answers.consent === true, adapter.practice());
  const step = () => controller.getState().snapshot?.step;
  const forward = async () => {
    await controller.next();
    expect(controller.getState().error).toBeNull();
  };
  return { controller, practice, engine, step, forward, completions, profile: () => profile };
}

const userProjects = async () => (await localData.getProjects()).filter((p) => p.status !== 'system' && p.status !== 'archived');
const hasConsent = () => invoke('has_privacy_consent', { version: PRIVACY_POLICY_VERSION });

beforeAll(async () => {
  if (!runs) return;
  dataDir = makeDataDir();
  await boot();
  await invoke('link_auth_user', { authUserId: AUTH_ID, email: EMAIL });
}, 90_000);
afterAll(async () => {
  if (!runs) return;
  delete window.__vantory;
  expect(await host.close()).toBe(0);
  removeDataDir(dataDir);
});

describe.skipIf(!runs)('the onboarding journey against vantory-host', () => {
  it('stores what each step means, resumes after a restart and completes', async () => {
    let j = await mountJourney();
    expect(j.profile().auth_user_id).toBe(AUTH_ID);
    expect(j.step()).toBe('name');

    j.controller.update({ firstName: 'Ada' });
    await j.forward();
    expect(j.step()).toBe('source');
    expect(j.profile().display_name).toBe('Ada');
    j.controller.update({ source: 'friend' });
    await j.forward();
    j.controller.update({ intents: ['time'] });
    await j.forward();
    j.controller.update({ role: 'Design', style: 'Employee' });
    await j.forward();
    j.controller.update({ tracker: 'nothing' });
    await j.forward();
    expect(j.step()).toBe('frustrations');
    await j.controller.skip();
    expect(j.step()).toBe('privacy');

    // Back from privacy, agreed on screen but not confirmed: no consent stored.
    j.controller.update({ privacy: 'private', consent: true });
    j.controller.back();
    await j.controller.settled();
    expect(j.step()).toBe('frustrations');
    expect(await hasConsent()).toBe(false);
    await j.forward();
    expect(j.step()).toBe('privacy');
    expect(await hasConsent()).toBe(false);
    await j.forward();
    expect(await hasConsent()).toBe(true);
    expect(j.profile()).toMatchObject({ app_tracking_allowed: true, screen_monitoring_allowed: true, anonymous_usage: false, crash_reporting: false });

    await j.forward(); // schedule, 09:00–17:00 on weekdays
    expect(j.profile().daily_goal_hours).toBe(8);
    expect(j.profile().weekly_goal_hours).toBe(40);
    expect(j.step()).toBe('workspace');
    expect(j.controller.getState().snapshot?.answers.workspaceName).toBe('Ada’s workspace');
    await j.forward();
    await j.forward(); // project: "Personal Projects", non-billable
    expect(j.step()).toBe('timer');
    expect((await userProjects()).map((p) => p.name)).toEqual(['Personal Projects']);

    // Restart the store mid-journey: the journey resumes where it was.
    expect(await host.close()).toBe(0);
    await boot();
    j = await mountJourney();
    expect(j.step()).toBe('timer');
    expect(j.controller.getState().snapshot?.answers.firstName).toBe('Ada');

    // The timer lesson: a short practice on the journey's project.
    const [project] = await userProjects();
    await j.practice.start({ projectId: project.id });
    expect(j.practice.view().running).toBe(true);
    j.controller.update((a) => ({ ...a, practiceSeconds: Math.max(a.practiceSeconds, j.practice.accumulated()), lesson: { ...a.lesson, lit: true } }));
    j.controller.checkpoint();
    await new Promise((r) => setTimeout(r, 1500));
    await j.practice.stop();
    expect(j.practice.accumulated()).toBeGreaterThan(0);
    j.controller.update({ practiceSeconds: j.practice.accumulated() });
    await j.forward();
    for (const lesson of ['switch', 'widget', 'shortcut']) {
      expect(j.step()).toBe(lesson);
      await j.controller.skip();
    }
    expect(j.step()).toBe('recap');
    await j.forward();
    expect(j.step()).toBe('savings');
    await j.forward();
    expect(j.controller.getState().phase).toBe('finished');
    expect(j.completions).toEqual([expect.objectContaining({ accountType: 'solo', displayName: 'Ada' })]);

    expect(j.profile().display_name).toBe('Ada');

    // What the store holds, read again after one more restart.
    expect(await host.close()).toBe(0);
    await boot();
    const profile = (await (invoke('get_current_user') as Promise<Profile>))!;
    expect(profile).toMatchObject({ id: AUTH_ID, onboarding_completed: true, launch_on_startup: true });
    // The profile's consent state, as sync uploads it.
    const synced = JSON.stringify(await invoke('get_sync_snapshot_local'));
    const stored = /"privacy_consent_data":("(?:[^"\\]|\\.)*")/.exec(synced);
    const consent = JSON.parse(JSON.parse(stored![1])) as Record<string, string>;
    expect(Object.keys(consent)).toEqual(['accepted_at', 'consent_text_hash', 'policy_version']);
    expect(consent.policy_version).toBe('2026-10-01-v4');
    expect(consent.consent_text_hash).toMatch(/^sha256:[0-9a-f]{64}$/);
    const progress = (await onboardingPersistence.loadOnboardingProgress())!;
    expect(progress).toMatchObject({ current_screen: 'tracking', completed: true });
    const answers = Object.fromEntries(progress.responses.map((r) => [r.question_key, r.response_value]));
    expect(answers).toMatchObject({
      'profile-2-1': { name: 'Ada', occupation: 'Design', experience: 'Employee', referral: 'friend', dateOfBirth: '', location: '' },
      'motivators-5-1': ['time'],
      'tracking-exp-2-2': 'nothing',
      'permissions-11-5': { monitorApplications: true, detectIdleTime: true, readWindowTitles: true, launchAtStartup: true },
      'schedule-11-3': { selectedDays: ['monday', 'tuesday', 'wednesday', 'thursday', 'friday'], startTime: '09:00', endTime: '17:00', dailyGoal: 8 },
      'account-type-2-1a': 'solo',
      'team-setup-2-1b': { teamName: 'Ada’s workspace' },
      'onboarding-v3': { version: 4, step: 'savings', answers: expect.objectContaining({ projectId: project.id, consent: true }) },
      'onboarding-v3:practice': { entryId: null, seconds: expect.any(Number) },
    });
    expect((await userProjects()).map((p) => p.name)).toEqual(['Personal Projects']);
    expect(await hasConsent()).toBe(true);
  }, 120_000);
});
