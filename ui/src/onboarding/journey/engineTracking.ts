// The practice's view of the window's tracker engine, with the store's own
// answer for which entry is running.
import { localData } from '../../kit/data/localData';
import type { TimeTracker } from '../../tracker/trackerEngine';
import type { PracticeTracking } from './practiceSession';

export interface EngineTrackingOptions {
  activeProjectId?: () => string | null;
  activeTemplateId?: () => string | null;
  inFlight?: () => boolean;
  now?: () => number;
}

export function engineTracking(engine: TimeTracker, options: EngineTrackingOptions = {}): PracticeTracking {
  const now = options.now ?? (() => Date.now());
  return {
    isTracking: () => engine.isTracking(),
    currentEntry: () => engine.getCurrentEntry(),
    inFlight: options.inFlight ?? (() => false),
    activeProjectId: options.activeProjectId ?? (() => null),
    activeTemplateId: options.activeTemplateId ?? (() => null),
    startTracking: (projectId, templateId) => engine.startTracking(projectId, 'work', templateId),
    startBreak: (projectId, templateId) => engine.startBreak(projectId, templateId),
    stopTracking: () => engine.stopTracking(),
    liveSeconds: () => {
      const entry = engine.getCurrentEntry();
      if (!entry?.is_active) return 0;
      return Math.max(0, Math.round((now() - Date.parse(entry.start_time)) / 1000));
    },
    readRunning: () => localData.getActiveTimeEntry(),
  };
}
