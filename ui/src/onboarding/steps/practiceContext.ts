// The journey's practice session and the recap loader, shared with the lessons.
import { createContext, useContext, useEffect, useRef, useSyncExternalStore } from 'react';
import type { PracticeSession, PracticeView } from '../journey/practiceSession';
import type { Visit } from '../lessons/followTrips';
import type { TimelineDay } from '../recap/timelineBridge';

export interface LessonServices {
  practice: PracticeSession;
  /** Called after each practice operation: lit and seconds go into the answers. */
  afterPractice: () => void;
  loadRecap: () => Promise<TimelineDay>;
  /** The global shortcut's label as the tray's shortcut service reports it, or null. */
  readShortcutLabel: () => Promise<string | null>;
  /** The shortcut is switched on on this computer. */
  shortcutEnabled: () => boolean;
  /** What the lessons keep while the journey runs (the follow lesson's catch). */
  memory: LessonMemory;
}

export interface LessonMemory {
  caught: Visit[];
}

export const LessonContext = createContext<LessonServices | null>(null);

export function useLessons(): LessonServices {
  const ctx = useContext(LessonContext);
  if (!ctx) throw new Error('useLessons must be used within the onboarding flow');
  return ctx;
}

const NONE: PracticeView = { running: false, onBreak: false, external: false, busy: false, seconds: 0 };

/** The practice's state, read again on every change and once a second for the live seconds. */
export function usePracticeView(): PracticeView {
  const { practice } = useLessons();
  const cached = useRef<PracticeView>(NONE);
  const tick = useRef<(() => void) | null>(null);
  useEffect(() => {
    const timer = setInterval(() => tick.current?.(), 1000);
    return () => clearInterval(timer);
  }, []);
  return useSyncExternalStore(
    (listener) => {
      tick.current = listener;
      const off = practice.subscribe(listener);
      return () => {
        tick.current = null;
        off();
      };
    },
    () => {
      const v = practice.view();
      const c = cached.current;
      if (v.running !== c.running || v.onBreak !== c.onBreak || v.external !== c.external || v.busy !== c.busy || v.seconds !== c.seconds) cached.current = v;
      return cached.current;
    },
  );
}
