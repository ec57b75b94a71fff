import { describe, expect, it } from 'vitest';
import { projectsFromAnswer } from './onboardingProjects';

describe('projects of the onboarding answer', () => {
  it.each<[string, unknown, unknown[]]>([
    ['not a list', { name: 'A' }, []],
    ['names trimmed, blank ones dropped', [{ name: '  Site ' }, { name: ' ' }, null], [{ name: 'Site', color: '#C77D4C', billing_method: 'none', rate: null }]],
    ['hourly with a rate kept', [{ name: 'A', color: '#111111', billingMethod: 'hourly', rate: 80 }], [{ name: 'A', color: '#111111', billing_method: 'hourly', rate: 80 }]],
    ['a rate in text read as a number', [{ name: 'A', billingMethod: 'fixed', rate: '1200' }], [{ name: 'A', color: '#C77D4C', billing_method: 'fixed', rate: 1200 }]],
    ['an unknown billing is none, without its rate', [{ name: 'A', billingMethod: 'weekly', rate: 5 }], [{ name: 'A', color: '#C77D4C', billing_method: 'none', rate: null }]],
  ])('%s', (_n, answer, projects) => expect(projectsFromAnswer(answer)).toEqual(projects));
});
