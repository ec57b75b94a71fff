// The tracker's project list, read again from the store, with the project it
// offers when none is chosen. An offer stands only until the person (or a
// running entry) chooses: until then it moves to a project tracked since, so
// the project last tracked wins once its entries arrive (a first pull brings
// the projects before their time entries). A project that is only newer (made
// on another device, say) does not take a standing offer.
import { useCallback, useRef, useState, type MutableRefObject, type SetStateAction } from 'react';
import { localData } from '../../kit/data/localData';
import type { Project } from '../../kit/data/records';
import { keptProject, offeredProject, trackedFirst } from './activeProject';

const TAG = '[TIME_TRACKING_CONTEXT]';

export function useProjectList(activeProjectRef: MutableRefObject<Project | null>) {
  const [projects, setProjects] = useState<Project[]>([]);
  const [activeProject, setActiveProjectState] = useState<Project | null>(null);
  // The id of the project this list offered, while nobody has chosen one since.
  const offeredId = useRef<string | null>(null);
  /** A choice (the person's, or the running entry's project): it stands until it goes from the list. */
  const chooseProject = useCallback((next: SetStateAction<Project | null>) => {
    offeredId.current = null;
    setActiveProjectState(next);
  }, []);

  const refreshProjects = useCallback(async (): Promise<Project[]> => {
    try {
      const list = await localData.getProjects();
      if (list.length === 0) {
        offeredId.current = null;
        setProjects([]);
        setActiveProjectState(null);
        return [];
      }
      // Choosing again (at launch, the chosen one went, or only an offer stands): the one last tracked comes first.
      const current = activeProjectRef.current;
      const offerAgain = !keptProject(list, current) || (current !== null && current.id === offeredId.current);
      const trayOrder = offerAgain ? await trayProjectIds() : [];
      setProjects(list);
      setActiveProjectState((cur) => {
        const kept = keptProject(list, cur);
        if (kept && kept.id !== offeredId.current) return kept;
        // No project to keep: the tray's first (the last tracked, else the newest). A standing
        // offer moves only to a project known to be tracked.
        const next = kept ? (trackedFirst(trayOrder, list) ?? kept) : offeredProject(list, null, trayOrder[0] ?? null);
        offeredId.current = next?.id ?? null;
        return next;
      });
      return list;
    } catch (err) {
      console.error(`${TAG} Failed to refresh projects:`, err);
      return [];
    }
  }, [activeProjectRef]);

  /** Entries came (a pull, another window): a standing offer may now have a project tracked last. */
  const refreshOffer = useCallback(async () => {
    if (offeredId.current !== null) await refreshProjects();
  }, [refreshProjects]);

  return { projects, setProjects, activeProject, setActiveProjectState, chooseProject, refreshProjects, refreshOffer };
}

/** The first of the store's tray order (active projects by their latest time entry, then the newest). */
async function trayProjectIds(): Promise<string[]> {
  try {
    return (await localData.getTrayProjects(1)).map((p) => p.id);
  } catch {
    return [];
  }
}
