// The tracker's project list, read again from the store, with the project it
// offers when none is chosen.
import { useCallback, useState, type MutableRefObject } from 'react';
import { localData } from '../data/localData';
import type { Project } from '../data/records';
import { keptProject, offeredProject } from './activeProject';

const TAG = '[TIME_TRACKING_CONTEXT]';

export function useProjectList(activeProjectRef: MutableRefObject<Project | null>) {
  const [projects, setProjects] = useState<Project[]>([]);
  const [activeProject, setActiveProjectState] = useState<Project | null>(null);

  const refreshProjects = useCallback(async (): Promise<Project[]> => {
    try {
      const list = await localData.getProjects();
      if (list.length === 0) {
        setProjects([]);
        setActiveProjectState(null);
        return [];
      }
      // Choosing again (at launch, or the chosen one went): the one last tracked comes first.
      const lastTracked = keptProject(list, activeProjectRef.current) ? null : await lastTrackedProjectId();
      setProjects(list);
      setActiveProjectState((cur) => offeredProject(list, cur, lastTracked));
      return list;
    } catch (err) {
      console.error(`${TAG} Failed to refresh projects:`, err);
      return [];
    }
  }, [activeProjectRef]);

  return { projects, setProjects, activeProject, setActiveProjectState, refreshProjects };
}

/** The active project of the latest time entry (the store's tray order), if any. */
async function lastTrackedProjectId(): Promise<string | null> {
  try {
    return (await localData.getTrayProjects(1))[0]?.id ?? null;
  } catch {
    return null;
  }
}
