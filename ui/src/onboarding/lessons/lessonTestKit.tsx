// What the lesson tests share: a tracking provider value, a practice on a fake
// tracker, and a lesson mounted with the journey's answers kept in state.
import { act, render } from '@testing-library/react';
import { useState, type ReactNode } from 'react';
import { AuthProvider } from '../../cloud/authContext';
import type { Project, TimeEntry } from '../../kit/data/records';
import { TimeTrackingContext, type TimeTrackingValue } from '../../tracker/trackingContext';
import { UserProvider } from '../../user/UserProvider';
import { PracticeSession, type PracticeTracking } from '../journey/practiceSession';
import { initialAnswers, type JourneyAnswers } from '../model/journeyAnswers';
import { LessonContext, type LessonServices } from '../steps/practiceContext';

const project = (id: string, name: string): Project => ({ id, user_id: 'u', name, color: '#51D982', billing_method: 'none', status: 'active', created_at: '', updated_at: '', synced: 0, sync_version: 0 }) as Project;
export const PROJECTS = [project('p1', 'Personal Projects'), project('p2', 'Admin & email')];

export interface Kit {
  /** Calls that reached the tracking provider's own start. */
  panelStarts: unknown[][];
  /** Starts the practice made on the tracker. */
  practiceStarts: unknown[][];
  chosen: string[];
  saves: number;
  answers: JourneyAnswers;
  services: LessonServices;
  /** Another session than the practice is running. */
  external: boolean;
}

export function newKit(): Kit {
  const kit = { panelStarts: [], practiceStarts: [], chosen: [], saves: 0, external: false } as unknown as Kit;
  let running: TimeEntry | null = null;
  const fake: PracticeTracking = {
    isTracking: () => !!running || kit.external,
    currentEntry: () => running,
    inFlight: () => false,
    activeProjectId: () => 'p1',
    activeTemplateId: () => 'pomodoro',
    startTracking: async (...args) => {
      kit.practiceStarts.push(args);
      running = { id: `e${kit.practiceStarts.length}`, entry_type: 'work', project_id: 'p1' } as TimeEntry;
    },
    startBreak: async () => undefined,
    stopTracking: async () => {
      running = null;
    },
    liveSeconds: () => 0,
    readRunning: async () => running ?? (kit.external ? ({ id: 'other', entry_type: 'work' } as TimeEntry) : null),
  };
  kit.services = {
    practice: new PracticeSession(fake, async () => undefined, () => true, { entryId: null, seconds: 0 }),
    afterPractice: () => undefined,
    loadRecap: () => Promise.reject(new Error('not in these tests')),
    readShortcutLabel: async () => null,
    shortcutEnabled: () => true,
    memory: { caught: [] },
  };
  return kit;
}

function tracking(kit: Kit): TimeTrackingValue {
  return {
    isTracking: false,
    activityStatus: 'active',
    currentEntry: null,
    projects: PROJECTS,
    activeProject: PROJECTS[0],
    liveSessionSeconds: 0,
    liveTotalSeconds: 0,
    liveLastTickMs: Date.parse('2026-12-16T10:00:00Z'),
    dailyGoalHours: 8,
    activeTemplateId: 'pomodoro',
    setActiveTemplateId: () => undefined,
    setTemplateBreakActive: () => undefined,
    templateBreakActive: false,
    idleReturnOffer: null,
    isTrackingMutationInFlight: () => false,
    startTracking: async (...args: unknown[]) => {
      kit.panelStarts.push(args);
      return undefined;
    },
    stopTracking: async () => null,
    setActiveProject: async (p: Project) => {
      kit.chosen.push(p.id);
    },
    resolveIdleReturn: () => undefined,
  } as unknown as TimeTrackingValue;
}

export type LessonProps = {
  answers: JourneyAnswers;
  update: (f: (a: JourneyAnswers) => JourneyAnswers) => void;
  checkpoint: () => void;
};

function Holder({ kit, lesson, start }: { kit: Kit; lesson: (p: LessonProps) => ReactNode; start: Partial<JourneyAnswers['lesson']> }) {
  const [answers, setAnswers] = useState<JourneyAnswers>(() => {
    const a = initialAnswers({ platform: 'linux', firstName: 'Ada' });
    return { ...a, projectId: 'p1', lesson: { ...a.lesson, ...start } };
  });
  kit.answers = answers;
  return (
    <LessonContext.Provider value={kit.services}>
      {lesson({ answers, update: (f) => setAnswers(f), checkpoint: () => kit.saves++ })}
    </LessonContext.Provider>
  );
}

export async function mountLesson(kit: Kit, lesson: (p: LessonProps) => ReactNode, start: Partial<JourneyAnswers['lesson']> = {}) {
  const view = render(
    <AuthProvider>
      <UserProvider>
        <TimeTrackingContext.Provider value={tracking(kit)}>
          <Holder kit={kit} lesson={lesson} start={start} />
        </TimeTrackingContext.Provider>
      </UserProvider>
    </AuthProvider>,
  );
  await act(async () => {});
  return view;
}
