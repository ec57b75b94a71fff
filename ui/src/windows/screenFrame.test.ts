// The frame the tracker window takes for each screen it shows.
import { describe, expect, it } from 'vitest';
import { launchFrame, trackerFrame, type LaunchView } from './screenFrame';

const routed = (screen: string, more: Partial<LaunchView> = {}): LaunchView => ({
  cloudConfigured: true,
  setup: false,
  restoreCard: false,
  routed: true,
  connectRequired: false,
  screen,
  ...more,
});

describe('the launch chooses the frame of its screens', () => {
  it.each([
    ['the door', routed('hook-0-0'), 'full'],
    ['sign-in', routed('authentication-0-0'), 'full'],
    ['the e-mail check', routed('cloud-account-0-1'), 'full'],
    ['an onboarding screen', routed('profile-2-1'), 'full'],
    ['the tracker', routed('tracking'), 'tracker'],
    ['the setup screen after a sign-in', routed('authentication-0-0', { setup: true }), 'full'],
    ['the setup screen before any route', { ...routed('tracking'), routed: false, screen: null, setup: true }, 'full'],
    ['the offline screen', routed('tracking', { connectRequired: true }), 'full'],
    ['a build without cloud settings', { ...routed('tracking'), cloudConfigured: false }, 'full'],
    ['a restore card once routed', routed('tracking', { restoreCard: true }), 'full'],
    ['a floating restore card before the route', { ...routed('tracking'), routed: false, screen: null, restoreCard: true }, 'unchanged'],
    ['the opening card before the route', { ...routed('tracking'), routed: false, screen: null }, 'unchanged'],
  ] as const)('%s: %s', (_what, view, frame) => {
    expect(launchFrame(view)).toBe(frame);
  });

  it('sign-out, sign-in and back: each step takes its own frame again', () => {
    const steps = ['tracking', 'authentication-0-0', 'tracking', 'hook-0-0', 'profile-2-1', 'tracking'].map((s) => launchFrame(routed(s)));
    expect(steps).toEqual(['tracker', 'full', 'tracker', 'full', 'full', 'tracker']);
  });
});

describe('the tracker chooses the popup only for itself', () => {
  it.each([
    [{ forcedAuthScreen: false, identityRecovery: false, reconsentShowing: false }, 'popup'],
    [{ forcedAuthScreen: true, identityRecovery: false, reconsentShowing: false }, 'full'],
    [{ forcedAuthScreen: false, identityRecovery: true, reconsentShowing: false }, 'full'],
    [{ forcedAuthScreen: false, identityRecovery: false, reconsentShowing: true }, 'full'],
  ])('%o: %s', (view, frame) => expect(trackerFrame(view)).toBe(frame));
});
