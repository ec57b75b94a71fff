import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { ONBOARDING_QUESTION_KEYS } from '../model/olderAnswers';
import { answersToResponses, randomOnboardingAnswers } from './randomOnboarding';

// A seeded stream of numbers in [0, 1) for the generator.
const stream = (values: number[]) => {
  let i = 0;
  return () => values[i++ % values.length];
};

describe('random onboarding answers', () => {
  it('keeps its invariants for any random stream', () => {
    fc.assert(
      fc.property(fc.array(fc.double({ min: 0, max: 0.999999, noNaN: true }), { minLength: 1, maxLength: 60 }), (values) => {
        const a = randomOnboardingAnswers(stream(values));
        const [project] = a.projects;
        if (project.billingMethod === 'none') expect(project).not.toHaveProperty('rate');
        else expect(project.rate).toBeGreaterThanOrEqual(40);
        const goal = a.workSchedule!.dailyGoal;
        expect([6, 7, 8, 9]).toContain(goal);
        expect(a.dailyWorkHours).toBeGreaterThanOrEqual(goal);
        expect(a.dailyWorkHours).toBeLessThan(goal + 1.5);
        expect(a.personalProfile!.dateOfBirth).toMatch(/^(19[7-9]\d|200[0-3])-(0[1-9]|1[0-2])-(0[1-9]|1\d|2[0-8])$/);
        expect(new Set(a.energyPeaks).size).toBe(2);
        expect(a.accountType).toBe('solo');
        expect(a.teamSetup).toBeNull();
        expect(project.name).toMatch(/^(Client Portal|Launch Sprint|Design System|Ops Console|Content Engine) [1-9]\d\d$/);
      }),
    );
  });

  it('saves one response per answered field with one time, null fields left out', () => {
    const now = new Date('2026-03-02T10:00:00Z');
    const rows = answersToResponses(randomOnboardingAnswers(stream([0.3, 0.7])), now);
    const keys = Object.values(ONBOARDING_QUESTION_KEYS).filter((k) => k !== ONBOARDING_QUESTION_KEYS.teamSetup);
    expect(rows.map((r) => r.question_key).sort()).toEqual([...keys].sort());
    expect(new Set(rows.map((r) => r.answered_at))).toEqual(new Set(['2026-03-02T10:00:00.000Z']));
  });
});
