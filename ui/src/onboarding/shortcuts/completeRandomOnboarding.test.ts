import { describe, expect, it } from 'vitest';
import type { Project } from '../../kit/data/records';
import { completeRandomOnboarding, profileChanges, RANDOM_ONBOARDING_PUSH_REASON, type CompletionDeps } from './completeRandomOnboarding';
import { randomOnboardingAnswers } from './randomOnboarding';

/** A seeded generator, so each case is the same every run. */
const seeded = (seed: number) => () => {
  seed = (seed * 16807) % 2147483647;
  return (seed - 1) / 2147483646;
};

function fakes(over: Partial<CompletionDeps> = {}) {
  const calls: string[] = [];
  const projects: Project[] = [];
  const deps: CompletionDeps = {
    random: seeded(7),
    now: () => new Date('2026-12-16T10:00:00.000Z'),
    clearAnswers: () => void calls.push('clear'),
    resetProgress: async () => void calls.push('reset'),
    saveResponse: async (k) => void calls.push(`save ${k}`),
    loadAnswers: (r) => void calls.push(`load ${r.length}`),
    markComplete: async () => void calls.push('complete'),
    projects: () => projects,
    createProject: async (p) => {
      calls.push(`create ${p.name} ${p.billing_method} ${p.rate}`);
      return { id: 'new', ...p } as unknown as Project;
    },
    addProject: (p) => void projects.push(p),
    setActiveProject: async (p) => void calls.push(`active ${p.id}`),
    isTracking: () => false,
    profile: () => ({ display_name: 'Old', email: 'x@y.z' }),
    updateProfile: async (patch) => void calls.push(`profile ${Object.keys(patch).sort().join(',')}`),
    account: { id: 'acc', email: 'Dana@Example.COM' },
    writeCloudProfile: async (r) => void calls.push(`cloud ${r.authUserId} ${r.email} ${r.onboardingCompleted}`),
    requestPush: async (reason) => void calls.push(`push ${reason}`),
    toTracking: () => void calls.push('tracking'),
    ...over,
  };
  return { deps, calls, projects };
}

describe('random onboarding completion', () => {
  it('runs every step in order, signed in', async () => {
    const { deps, calls } = fakes();
    const data = await completeRandomOnboarding(deps);
    const saves = calls.filter((c) => c.startsWith('save '));
    expect(saves.length).toBeGreaterThan(10);
    expect(saves).not.toContain('save team-setup-2-1b');
    const p = data.projects[0];
    const order = ['clear', 'reset', saves[0], `create ${p.name} ${p.billingMethod} ${p.billingMethod === 'none' ? null : p.rate}`, 'active new', `load ${saves.length}`, 'complete', 'profile daily_goal_hours,display_name,email,work_schedule', 'cloud acc dana@example.com true', `push ${RANDOM_ONBOARDING_PUSH_REASON}`, 'tracking'];
    expect(calls.filter((c) => order.includes(c))).toEqual(order);
  });
  it('a project of the same name is made active, nothing created; signed out writes no cloud profile', async () => {
    const name = randomOnboardingAnswers(seeded(7)).projects[0].name;
    const { deps, calls, projects } = fakes({ account: null });
    projects.push({ id: 'had', name: `  ${name.toUpperCase()} ` } as Project);
    await completeRandomOnboarding(deps);
    expect(calls).toContain('active had');
    expect(calls.some((c) => c.startsWith('create') || c.startsWith('cloud') || c.startsWith('push'))).toBe(false);
    expect(calls.at(-1)).toBe('tracking');
  });
  it('while tracking runs the new project is added but not made active', async () => {
    const { deps, calls, projects } = fakes({ isTracking: () => true });
    await completeRandomOnboarding(deps);
    expect(projects.map((p) => p.id)).toEqual(['new']);
    expect(calls.some((c) => c.startsWith('active'))).toBe(false);
  });
  it('a failing step stops the rest', async () => {
    const { deps, calls } = fakes({ markComplete: async () => Promise.reject(new Error('db')) });
    await expect(completeRandomOnboarding(deps)).rejects.toThrow('db');
    expect(calls).not.toContain('tracking');
  });
  it('profile changes: only what differs, a stored schedule text compared as its value', () => {
    const data = randomOnboardingAnswers(seeded(3));
    const all = profileChanges(data, null, 'A@B.C');
    expect(all.email).toBe('a@b.c');
    expect(profileChanges(data, { ...all, work_schedule: JSON.stringify(all.work_schedule) }, 'a@b.c')).toEqual({});
  });
});
