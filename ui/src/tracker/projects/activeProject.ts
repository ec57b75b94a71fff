// Which project the tracker offers when none is chosen yet (at launch, or when
// the chosen one was archived or deleted): the one last tracked while it is
// still active, else the first active project of the list, else the first.
import type { Project } from '../../kit/data/records';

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

/**
 * The active project the store's tray order puts first, when it is known to
 * have been tracked. That order is the active projects by their latest time
 * entry, then those never tracked, newest first: a first that is not the
 * newest active project was tracked; one that is the newest may not have been.
 */
export function trackedFirst(trayOrder: readonly string[], list: readonly Project[]): Project | null {
  const first = trayOrder[0];
  const active = list.filter(isActive);
  const newest = active.reduce<Project | null>((n, p) => (n === null || p.created_at > n.created_at ? p : n), null);
  if (!first || !newest || first === newest.id) return null;
  return active.find((p) => p.id === first) ?? null;
}
