// The completion sequence's last two marks: a failure up to and including the
// progress mark leaves the journey able to save and finish again.
import { describe, expect, it } from 'vitest';
import type { Project } from '../../kit/data/records';
import { PRIVACY_POLICY_VERSION } from '../consent/privacyNotice';
import { initialAnswers, type JourneyAnswers } from '../model/journeyAnswers';
import { JOURNEY_SNAPSHOT_KEY, JOURNEY_VERSION } from '../model/journeyConstants';
import { onboardingDataFromResponses } from '../model/olderAnswers';
import { createJourneyAdapter, type AccountView } from './journeyAdapter';

const USER = 'auth-1';
const answers = (): JourneyAnswers => ({
  ...initialAnswers({ firstName: 'Ada', platform: 'linux', currency: 'EUR' }),
  source: 'friend',
  intents: ['time'],
  role: 'Design',
  style: 'Employee',
  tracker: 'nothing',
  privacy: 'private',
  consent: true,
  consentVersion: PRIVACY_POLICY_VERSION,
  workspaceName: 'Ada’s workspace',
  lesson: { reveal: 4, lit: true, widget: 0, shortcutDone: false },
});

function journey(failAt: 'account' | 'progress') {
  let account: AccountView = { userId: USER, email: 'ada@example.com', metadata: {}, profile: { id: USER, auth_user_id: USER } };
  const saved: string[] = [];
  const projects: Project[] = [];
  let progressMarks = 0;
  let failOnce = true;
  const adapter = createJourneyAdapter({
    account: () => account,
    mounted: () => true,
    platform: 'linux',
    older: { getFullData: () => onboardingDataFromResponses([]), save: async () => {} },
    projects: {
      getProjects: async () => projects,
      createProject: async (p) => {
        const made = { ...p, id: `p${projects.length + 1}`, status: 'active' } as unknown as Project;
        projects.push(made);
        return made;
      },
      updateProject: async () => {},
      archiveProject: async () => {},
      getActiveTimeEntry: async () => null,
      getProjectEntries: async () => [],
      getTimeEntriesRange: async () => [],
    },
    user: {
      updateUserData: async () => {},
      // The account is swapped away just as the profile is marked complete, and back again.
      markOnboardingComplete: async () => {
        if (failAt === 'account' && failOnce) account = { ...account, userId: 'someone-else' };
      },
    },
    tracking: { isTracking: () => false, refreshProjects: async () => {}, setActiveProject: () => {}, setDailyGoalHours: () => {} },
    persistence: {
      loadOnboardingProgress: async () => null,
      saveOnboardingResponse: async (key) => void saved.push(key),
      saveOnboardingProgress: async () => {},
      savePrivacyConsent: async () => {},
      markOnboardingComplete: async () => {
        progressMarks++;
        if (failAt === 'progress' && failOnce) throw new Error('Database error: locked');
      },
    },
    stopPractice: async () => {},
    onComplete: () => {},
    log: () => {},
  });
  const recover = () => {
    failOnce = false;
    account = { ...account, userId: USER };
  };
  return { adapter, saved, recover, progressMarks: () => progressMarks };
}

describe('a failed completion', () => {
  it.each([
    ['the account changing right after the profile mark', 'account' as const, /Your account changed/, 0],
    ['the progress mark failing', 'progress' as const, /locked/, 1],
  ])('%s lets saves run and the finish succeed again', async (_name, failAt, message, marksBefore) => {
    const j = journey(failAt);
    await j.adapter.load();
    await expect(j.adapter.finish(answers(), 'savings')).rejects.toThrow(message);
    expect(j.progressMarks()).toBe(marksBefore);
    j.recover();
    const before = j.saved.length;
    await j.adapter.save({ version: JOURNEY_VERSION, step: 'savings', answers: answers() }, { kind: 'stay', from: 'savings' });
    expect(j.saved.slice(before)).toEqual([JOURNEY_SNAPSHOT_KEY]);
    await j.adapter.finish(answers(), 'savings');
    expect(j.progressMarks()).toBe(marksBefore + 1);
    // Once both marks are made, saves are skipped.
    const after = j.saved.length;
    await j.adapter.save({ version: JOURNEY_VERSION, step: 'savings', answers: answers() }, { kind: 'stay', from: 'savings' });
    expect(j.saved.length).toBe(after);
  });
});
