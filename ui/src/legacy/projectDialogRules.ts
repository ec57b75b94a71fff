// The project dialog's rules: the amount field, the problems it reports, and
// what create and edit send.
import type { NewProject } from '../kit/data/localData';

export type Billing = 'none' | 'hourly' | 'fixed';

export interface ProjectDraft {
  name: string;
  color: string;
  billing: Billing;
  amount: string;
  description: string;
}

/** Commas removed, a number ≥ 0, else null. */
export function parseAmount(text: string): number | null {
  const t = text.replace(/,/g, '').trim();
  if (!t) return null;
  const n = Number(t);
  return Number.isFinite(n) && n >= 0 ? n : null;
}

/** The problem to show, or null when the draft can be saved. Edits never check billing: it is locked. */
export function draftProblem(d: ProjectDraft, editing: boolean): string | null {
  if (!d.name.trim()) return 'Project name is required.';
  if (editing || d.billing === 'none') return null;
  if (parseAmount(d.amount) === null) return d.billing === 'hourly' ? 'Add an hourly rate or switch to non-billable.' : 'Add a project price or switch to non-billable.';
  return null;
}

export function newProjectOf(d: ProjectDraft): NewProject {
  return { name: d.name.trim(), color: d.color, billing_method: d.billing, rate: d.billing === 'none' ? null : parseAmount(d.amount), description: d.description.trim() || null };
}

/** An edit saves only the name, the colour and the description. */
export const projectEditOf = (d: ProjectDraft): Partial<NewProject> => ({ name: d.name.trim(), color: d.color, description: d.description.trim() });
