// The tracker's project list, read again from the store, with the project it
// offers when none is chosen. An offer stands only until the person (or a
// running entry) chooses: until then every read offers again, so the project
// last tracked wins once its entries arrive (a first pull brings the projects
// before their time entries).
import { useCallback, useRef, useState, type MutableRefObject, type SetStateAction } from 'react';
import { localData } from '../data/localData';
import type { Project } from '../data/records';
import { keptProject, offeredProject } from './activeProject';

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
        setProjects([]);
        setActiveProjectState(null);
        return [];
      }
      // Choosing again (at launch, the chosen one went, or only an offer stands): the one last tracked comes first.
      const current = activeProjectRef.current;
      const offerAgain = !keptProject(list, current) || (current !== null && current.id === offeredId.current);
      const lastTracked = offerAgain ? await lastTrackedProjectId() : null;
      setProjects(list);
      setActiveProjectState((cur) => {
        const again = !keptProject(list, cur) || (cur !== null && cur.id === offeredId.current);
        if (!again) return offeredProject(list, cur, null);
        const next = offeredProject(list, null, lastTracked);
        offeredId.current = next?.id ?? null;
        return next;
      });
      return list;
    } catch (err) {
      console.error(`${TAG} Failed to refresh projects:`, err);
      return [];
    }
  }, [activeProjectRef]);

  return { projects, setProjects, activeProject, setActiveProjectState, chooseProject, refreshProjects };
}

/** The active project of the latest time entry (the store's tray order), if any. */
async function lastTrackedProjectId(): Promise<string | null> {
  try {
    return (await localData.getTrayProjects(1))[0]?.id ?? null;
  } catch {
    return null;
  }
}
