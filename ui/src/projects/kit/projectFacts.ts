// What a project row says about a project besides its time.
import { UNASSIGNED_ID, type ProjectView } from '../../kit/data/viewModels';

type Facts = Pick<ProjectView, 'id' | 'billing' | 'rate' | 'fee' | 'real' | 'client'> & { private?: boolean; org?: string | null };

export function projectSubtitleParts(project: Facts): string[] {
  if (project.id === UNASSIGNED_ID) return ['Time without a project'];
  if (project.private) return ['Private'];
  if (project.real) return [project.client || 'No client'];
  return [project.client || 'Internal', ...(project.org ? [project.org] : [])];
}

export const isBillableProject = (p: Pick<ProjectView, 'billing' | 'rate' | 'fee'>) =>
  (p.billing === 'hourly' && p.rate > 0) || (p.billing === 'fixed' && p.fee > 0);
