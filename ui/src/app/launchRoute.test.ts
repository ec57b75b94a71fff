import { describe, expect, it } from 'vitest';
import { isFirstLaunch, launchRoute, productIdentityGate, restoreMode, screenForRoute, validProgress, type RouteInput } from './launchRoute';

const base: RouteInput = { sessionStatus: 'restored', emailVerified: true, onboardingCompleted: true, firstLaunch: false, deviceHasLinkedAccount: true, consentCurrent: true };

describe('launch route', () => {
  it.each<[string, Partial<RouteInput>, string]>([
    ['signed in, verified, onboarded', {}, 'tracking'],
    ['signed in without current consent', { consentCurrent: false }, 'reconsent'],
    ['signed in, e-mail not verified', { emailVerified: false }, 'verify'],
    ['signed in, onboarding open', { onboardingCompleted: false }, 'onboarding'],
    ['offline on a linked, onboarded device', { sessionStatus: 'offline' }, 'tracking'],
    ['offline, no linked account', { sessionStatus: 'offline', deviceHasLinkedAccount: false }, 'connect-required'],
    ['offline, onboarding open', { sessionStatus: 'offline', onboardingCompleted: false }, 'connect-required'],
    ['first launch, no session', { sessionStatus: 'none', firstLaunch: true, deviceHasLinkedAccount: false, onboardingCompleted: false }, 'hook'],
    ['no session, linked device', { sessionStatus: 'none', firstLaunch: true }, 'login'],
    ['revoked session', { sessionStatus: 'revoked', deviceHasLinkedAccount: false, onboardingCompleted: false, firstLaunch: true }, 'login'],
    ['no session, not first launch', { sessionStatus: 'none', deviceHasLinkedAccount: false, onboardingCompleted: false }, 'login'],
  ])('%s → %s', (_, patch, route) => {
    expect(launchRoute({ ...base, ...patch })).toBe(route);
  });

  it('gives the screen of each route', () => {
    expect(screenForRoute('hook', 'x')).toBe('hook-0-0');
    expect(screenForRoute('login', 'x')).toBe('authentication-0-0');
    expect(screenForRoute('verify', 'x')).toBe('cloud-account-0-1');
    expect(screenForRoute('onboarding', 'profile-2-1')).toBe('profile-2-1');
    expect(screenForRoute('reconsent', 'x')).toBe('tracking');
  });

  it('does not trust a completion without answers, and knows a first launch', () => {
    expect(validProgress({ current_screen: null, completed: true, responses: [] })).toEqual({ progress: null, invalidCompletion: true });
    expect(isFirstLaunch(null)).toBe(true);
    expect(isFirstLaunch({ current_screen: 'hook-0-0', completed: false, responses: [] })).toBe(false);
  });

  it.each([
    [{ gatesEnabled: true, hasAuthSession: false, emailVerified: true, localOnboardingComplete: true }, 'skip'],
    [{ gatesEnabled: true, hasAuthSession: true, emailVerified: true, localOnboardingComplete: true }, 'background'],
    [{ gatesEnabled: true, hasAuthSession: true, emailVerified: true, localOnboardingComplete: false }, 'blocking'],
  ])('restore mode %o → %s', (input, mode) => expect(restoreMode(input)).toBe(mode));

  it.each([
    [{ hasAuthSession: false, userLoading: true, hasCurrentUser: false, localProfileMatchesAuth: false, userError: null }, 'ready'],
    [{ hasAuthSession: true, userLoading: true, hasCurrentUser: false, localProfileMatchesAuth: false, userError: null }, 'waiting'],
    [{ hasAuthSession: true, userLoading: false, hasCurrentUser: true, localProfileMatchesAuth: true, userError: null }, 'ready'],
    [{ hasAuthSession: true, userLoading: false, hasCurrentUser: true, localProfileMatchesAuth: false, userError: null }, 'auth-recovery'],
    [{ hasAuthSession: true, userLoading: false, hasCurrentUser: false, localProfileMatchesAuth: false, userError: 'x' }, 'auth-recovery'],
  ])('identity gate %o → %s', (input, gate) => expect(productIdentityGate(input)).toBe(gate));
});
