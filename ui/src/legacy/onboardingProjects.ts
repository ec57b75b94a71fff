// The projects the older onboarding answers named, created by the Projects
// page at most once per profile: a stored mark, not "whenever the list is
// empty" (a user who deleted them all would get them back on every visit).
import type { NewProject } from '../kit/data/localData';

export const ONBOARDING_PROJECTS_ANSWER = 'project-11-2';
const MARK_PREFIX = 'vantory:legacy-onboarding-projects:';
export const onboardingProjectsMark = (profileId: string) => `${MARK_PREFIX}${profileId}`;

export function projectsFromAnswer(value: unknown): NewProject[] {
  if (!Array.isArray(value)) return [];
  return value.flatMap((raw) => {
    if (!raw || typeof raw !== 'object') return [];
    const r = raw as Record<string, unknown>;
    const name = typeof r.name === 'string' ? r.name.trim() : '';
    if (!name) return [];
    const billing = r.billingMethod === 'hourly' || r.billingMethod === 'fixed' ? r.billingMethod : 'none';
    const rate = typeof r.rate === 'number' && Number.isFinite(r.rate) ? r.rate : typeof r.rate === 'string' && r.rate.trim() && Number.isFinite(Number(r.rate)) ? Number(r.rate) : null;
    return [{ name, color: typeof r.color === 'string' && r.color ? r.color : '#C77D4C', billing_method: billing, rate: billing === 'none' ? null : rate }];
  });
}
