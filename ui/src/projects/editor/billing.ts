// The project editor's rules: name checks, the billing problem, what an edit changes, and the
// rate a new project starts from.
import { projectNameLengthProblem } from '../../kit/services/projectName';
import type { ProjectView } from '../../kit/data/viewModels';
import { parseMoneyValue } from '../kit/money';

export type Billing = 'none' | 'hourly' | 'fixed';

export const PROJECT_SWATCHES = ['#e9a45a', '#60bb98', '#809de0', '#d77a61', '#b58ad6', '#d9b44a', '#5fb3c4', '#99958e'] as const;

export function isDuplicateName(name: string, projects: readonly Pick<ProjectView, 'id' | 'name'>[], ownId?: string): boolean {
  const wanted = name.trim().toLowerCase();
  return !!wanted && projects.some((p) => p.id !== ownId && p.name.trim().toLowerCase() === wanted);
}

export function nameProblem(name: string, duplicate: boolean, submitted: boolean): string | null {
  if (duplicate) return 'You already have a project with this name.';
  const long = projectNameLengthProblem(name);
  if (long) return long;
  if (submitted && !name.trim()) return 'Give the project a name.';
  return null;
}

export const amountOf = (billing: Billing, rateText: string, feeText: string) => parseMoneyValue(billing === 'fixed' ? feeText : rateText);

export function billingProblem(billing: Billing, amount: number): string | null {
  if (billing === 'none' || (Number.isFinite(amount) && amount > 0)) return null;
  return billing === 'hourly' ? 'Give the project a rate above zero.' : 'Give the project a fee above zero.';
}

export type BillingChange = { billing_method: Billing; rate?: number } | null;

/**
 * What an edit sends about billing. Only a touched billing method or amount field can change it:
 * a stored rate of 33.333 shown as "33.33" and left alone is no change, so editing the colour never
 * reprices past hours.
 */
export function billingChange(
  project: Pick<ProjectView, 'billing' | 'rate' | 'fee'>,
  billing: Billing,
  amount: number,
  touched: { billing: boolean; amount: boolean } = { billing: true, amount: true },
): BillingChange {
  if (!touched.billing && !touched.amount) return null;
  const current = project.billing === 'fixed' ? project.fee : project.rate;
  if (billing === project.billing && (billing === 'none' || amount === current)) return null;
  return billing === 'none' ? { billing_method: 'none' } : { billing_method: billing, rate: amount };
}

export function startingRate(clientRate: number, userRate: number): number {
  if (clientRate > 0) return clientRate;
  return userRate > 0 ? userRate : 0;
}

export const rateText = (value: number) => (value > 0 ? value.toFixed(2) : '');

export function amountHint(billing: Billing, problem: string | null, editing: boolean): string {
  if (problem) return problem;
  if (editing) return `${billing === 'none' ? 'Time is tracked, never billed. ' : ''}Applies to every hour on this project, past and future.`;
  if (billing === 'hourly') return 'Every hour on this project bills at this rate.';
  if (billing === 'fixed') return 'One fee for the whole project.';
  return 'Time is tracked, never billed.';
}
