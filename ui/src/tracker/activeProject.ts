// Which project the tracker offers when none is chosen yet (at launch, or when
// the chosen one was archived or deleted): the one last tracked while it is
// still active, else the first active project of the list, else the first.
import type { Project } from '../data/records';

const isActive = (p: Project) => p.status === 'active';

/** The chosen project as the new list has it; null when it must be chosen again. */
export function keptProject(list: readonly Project[], current: Project | null): Project | null {
  if (!current) return null;
  const fresh = list.find((p) => p.id === current.id);
  return fresh && isActive(fresh) ? fresh : null;
}

export function offeredProject(list: readonly Project[], current: Project | null, lastTrackedId: string | null): Project | null {
  if (list.length === 0) return null;
  const kept = keptProject(list, current);
  if (kept) return kept;
  const last = lastTrackedId ? list.find((p) => p.id === lastTrackedId && isActive(p)) : undefined;
  return last ?? list.find(isActive) ?? list[0];
}
