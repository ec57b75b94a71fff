import { describe, expect, it } from 'vitest';
import { identityReadiness, isFirstLaunch, onboardingComplete, resolveLaunchGate, syncGateMode, type LaunchGateInput } from './launchGates';
import { accountTypeFromResponses, resumeFromSavedProgress, resumeOnboardingScreen, resumeSignedOutScreen } from '../launch/resumeRules';

const base: LaunchGateInput = {
  sessionStatus: 'none',
  emailVerified: false,
  onboardingCompleted: false,
  firstLaunch: false,
  deviceHasLinkedAccount: false,
  consentCurrent: true,
};

describe('resolveLaunchGate', () => {
  const cases: [string, Partial<LaunchGateInput>, string][] = [
    ['offline, never linked, onboarded', { sessionStatus: 'offline', onboardingCompleted: true }, 'connect-required'],
    ['offline, linked, onboarded', { sessionStatus: 'offline', deviceHasLinkedAccount: true, onboardingCompleted: true }, 'tracking'],
    ['offline, linked, onboarded, no consent', { sessionStatus: 'offline', deviceHasLinkedAccount: true, onboardingCompleted: true, consentCurrent: false }, 'reconsent'],
    ['offline, linked, not onboarded', { sessionStatus: 'offline', deviceHasLinkedAccount: true }, 'connect-required'],
    ['revoked on a brand-new device', { sessionStatus: 'revoked', firstLaunch: true }, 'login'],
    ['none, first launch', { firstLaunch: true }, 'hook'],
    ['none, a saved screen but no answers', { firstLaunch: false }, 'login'],
    ['none, linked before', { firstLaunch: true, deviceHasLinkedAccount: true }, 'login'],
    ['none, onboarded', { firstLaunch: true, onboardingCompleted: true }, 'login'],
    ['restored, unverified, onboarded', { sessionStatus: 'restored', onboardingCompleted: true }, 'verify'],
    ['restored, verified, not onboarded', { sessionStatus: 'restored', emailVerified: true }, 'onboarding'],
    ['restored, verified, onboarded', { sessionStatus: 'restored', emailVerified: true, onboardingCompleted: true }, 'tracking'],
    ['restored, no consent', { sessionStatus: 'restored', emailVerified: true, onboardingCompleted: true, consentCurrent: false }, 'reconsent'],
  ];
  it.each(cases)('%s', (_l, input, gate) => {
    expect(resolveLaunchGate({ ...base, ...input })).toBe(gate);
  });
});

describe('syncGateMode and identityReadiness', () => {
  it.each([
    [{ gatesEnabled: false, hasAuthSession: true, emailVerified: true, localOnboardingComplete: true }, 'skip'],
    [{ gatesEnabled: true, hasAuthSession: false, emailVerified: true, localOnboardingComplete: true }, 'skip'],
    [{ gatesEnabled: true, hasAuthSession: true, emailVerified: true, localOnboardingComplete: true }, 'background'],
    [{ gatesEnabled: true, hasAuthSession: true, emailVerified: false, localOnboardingComplete: true }, 'blocking'],
    [{ gatesEnabled: true, hasAuthSession: true, emailVerified: true, localOnboardingComplete: false }, 'blocking'],
  ])('%o → %s', (input, mode) => expect(syncGateMode(input)).toBe(mode));

  const ready = { hasAuthSession: true, userLoading: false, hasCurrentUser: true, localProfileMatchesAuth: true, userError: null };
  it.each([
    [{ ...ready, hasAuthSession: false, userLoading: true }, 'ready'],
    [{ ...ready, userLoading: true }, 'waiting'],
    [ready, 'ready'],
    [{ ...ready, userError: 'boom' }, 'auth-recovery'],
    [{ ...ready, hasCurrentUser: false }, 'auth-recovery'],
    [{ ...ready, localProfileMatchesAuth: false }, 'auth-recovery'],
  ])('%o → %s', (input, r) => expect(identityReadiness(input)).toBe(r));
});

describe('progress as the gates read it', () => {
  it('needs answers for a completion and nothing at all for a first launch', () => {
    expect(onboardingComplete({ completed: true, responses: [] })).toBe(false);
    expect(onboardingComplete({ completed: 1, responses: [{ question_key: 'a' }] })).toBe(true);
    expect(isFirstLaunch(null)).toBe(true);
    expect(isFirstLaunch({ current_screen: 'hook-0-0' })).toBe(false);
    expect(isFirstLaunch({ responses: [{ question_key: 'a' }] })).toBe(false);
  });
});

const r = (question_key: string, response_value: unknown = '"x"') => ({ question_key, response_value });

describe('resume rules', () => {
  const signedIn: [string, string | null, ReturnType<typeof r>[], string | null, string][] = [
    ['team setup without experience', 'team-setup-2-1b', [], null, 'tracking-exp-2-2'],
    ['account type without experience', 'account-type-2-1a', [], null, 'tracking-exp-2-2'],
    ['team setup with experience', 'team-setup-2-1b', [r('tracking-exp-2-2')], null, 'team-setup-2-1b'],
    ['account step after salary, team', 'cloud-account-0-1', [r('salary-6-1')], 'team', 'team-setup-2-1b'],
    ['account step after salary, solo', 'cloud-account-0-1', [r('salary-6-1')], 'solo', 'profile-2-1'],
    ['tracking', 'tracking', [], null, 'profile-2-1'],
    ['an account screen', 'hook-0-0', [], null, 'profile-2-1'],
    ['unknown id', 'nope', [], null, 'profile-2-1'],
    ['nothing saved', null, [], null, 'profile-2-1'],
    ['archived screen', 'work-hours-3-1', [], null, 'energy-peaks-3-3'],
    ['old name', 'notifications-11-1', [], null, 'project-11-2'],
    ['a plain screen', 'motivators-5-1', [], null, 'motivators-5-1'],
  ];
  it.each(signedIn)('signed in: %s', (_l, screen, responses, type, want) => {
    expect(resumeOnboardingScreen(screen, responses, type)).toBe(want);
  });

  it.each([
    ['an account screen after salary', 'authentication-0-0', [r('salary-6-1')], 'cloud-account-0-1'],
    ['an old account id after salary', 'account-0-1', [r('salary-6-1')], 'cloud-account-0-1'],
    ['an account screen without salary', 'hook-0-0', [], 'profile-2-1'],
    ['team setup without experience', 'team-setup-2-1b', [], 'tracking-exp-2-2'],
  ])('signed out: %s', (_l, screen, responses, want) => {
    expect(resumeSignedOutScreen(screen, responses)).toBe(want);
  });

  it('reads the account type from text or an object', () => {
    expect(accountTypeFromResponses([r('profile-2-1', '{"accountType":"team"}')])).toBe('team');
    expect(accountTypeFromResponses([r('profile-2-1', { accountType: 'solo' })])).toBe('solo');
    expect(accountTypeFromResponses([r('profile-2-1', '{bad')])).toBeNull();
    expect(accountTypeFromResponses([r('profile-2-1', { accountType: '' })])).toBeNull();
    expect(accountTypeFromResponses([])).toBeNull();
  });

  it('a failing progress read resumes at the welcome screen', async () => {
    const errors: unknown[] = [];
    expect(await resumeFromSavedProgress(async () => Promise.reject(new Error('x')), (e) => errors.push(e))).toBe('hook-0-0');
    expect(errors).toHaveLength(1);
    expect(await resumeFromSavedProgress(async () => ({ current_screen: 'struggle-4-2', responses: [] }), () => {})).toBe('struggle-4-2');
  });
});
