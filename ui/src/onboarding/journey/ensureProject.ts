// Making sure the journey's project exists as answered: matched by the
// remembered id, else by name; created, renamed or (untracked) replaced.
import type { NewProject } from '../../kit/data/localData';
import type { Project, ProjectEntry, TimeEntry } from '../../kit/data/records';
import { rateNumber, type JourneyAnswers } from '../model/journeyAnswers';
import { effectiveBilling } from '../model/moves';
import { JourneyUserError } from './journeyErrors';

export interface ProjectStore {
  getProjects(): Promise<Project[]>;
  createProject(p: NewProject): Promise<Project>;
  updateProject(id: string, p: Partial<NewProject>): Promise<void>;
  archiveProject(id: string): Promise<void>;
  getActiveTimeEntry(): Promise<TimeEntry | null>;
  getProjectEntries(): Promise<ProjectEntry[]>;
}

export interface ProjectSpec {
  name: string;
  color: string;
  billingMethod: 'none' | 'hourly' | 'fixed';
  rate: number | null;
}

export function projectSpec(a: JourneyAnswers): ProjectSpec {
  const billingMethod = effectiveBilling(a);
  return { name: a.project.trim(), color: a.color, billingMethod, rate: billingMethod === 'none' ? null : rateNumber(a.rate) };
}

const billingDiffers = (p: Project, spec: ProjectSpec) => {
  const method = p.billing_method || 'none';
  if (method !== spec.billingMethod) return true;
  return spec.billingMethod !== 'none' && (p.rate ?? null) !== spec.rate;
};

async function hasTrackedTime(store: ProjectStore, projectId: string): Promise<boolean> {
  const running = await store.getActiveTimeEntry();
  if (running?.project_id === projectId) return true;
  const entries = await store.getProjectEntries();
  return entries.some(
    (e) =>
      e.project_id === projectId &&
      [e.duration, e.productive_time, e.idle_time, e.break_time].some((n) => typeof n === 'number' && n > 0),
  );
}

/** The id of the project the answers describe, after creating or updating it. */
export async function ensureProject(store: ProjectStore, spec: ProjectSpec, rememberedId: string | null, guard: () => void): Promise<string> {
  const projects = (await store.getProjects()).filter((p) => p.status !== 'archived' && p.status !== 'system');
  guard();
  const byId = rememberedId ? projects.find((p) => p.id === rememberedId) : undefined;
  const match = byId ?? projects.find((p) => p.name.trim().toLowerCase() === spec.name.toLowerCase());
  const create = async () => {
    const created = await store.createProject({
      name: spec.name,
      color: spec.color,
      billing_method: spec.billingMethod,
      ...(spec.billingMethod !== 'none' ? { rate: spec.rate ?? 0 } : {}),
    });
    guard();
    return created.id;
  };
  if (!match) return create();
  if (!billingDiffers(match, spec)) {
    await store.updateProject(match.id, { name: spec.name, color: spec.color });
    guard();
    return match.id;
  }
  if (match.id === rememberedId) {
    if (await hasTrackedTime(store, match.id)) throw new JourneyUserError('This project already has tracked time. Change its billing later on the Projects page.');
    guard();
    await store.archiveProject(match.id);
    guard();
    return create();
  }
  throw new JourneyUserError(`You already have a project called “${spec.name}” with different billing. Give this one another name, or choose the same billing.`);
}
