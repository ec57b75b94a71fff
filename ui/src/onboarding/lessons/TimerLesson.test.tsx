// The timer lesson around the tracker's real panel: the panel's parts are
// found, clicks are filtered by level, and the panel's start button lights the
// journey's practice instead of starting a session of its own.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { AuthProvider } from '../../cloud/authContext';
import type { Project, TimeEntry } from '../../data/records';
import { TimeTrackingContext, type TimeTrackingValue } from '../../tracker/trackingContext';
import { UserProvider } from '../../user/UserProvider';
import { PracticeSession, type PracticeTracking } from '../journey/practiceSession';
import { initialAnswers, type JourneyAnswers } from '../model/journeyAnswers';
import { LessonContext, type LessonServices } from '../steps/practiceContext';
import { panelPartElement } from './panelParts';
import { TimerLesson } from './TimerLesson';
import type { PanelPart } from './timerLesson';

const project = (id: string, name: string): Project => ({ id, user_id: 'u', name, color: '#51D982', billing_method: 'none', status: 'active', created_at: '', updated_at: '', synced: 0, sync_version: 0 }) as Project;
const projects = [project('p1', 'Personal Projects'), project('p2', 'Admin & email')];

let panelStarts: unknown[][];
let practiceStarts: unknown[][];
let chosen: string[];
let saves: number;
let next: ReturnType<typeof vi.fn>;
let latest: JourneyAnswers;

function tracking(): TimeTrackingValue {
  return {
    isTracking: false,
    activityStatus: 'active',
    currentEntry: null,
    projects,
    activeProject: projects[0],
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
      panelStarts.push(args);
      return undefined;
    },
    stopTracking: async () => null,
    setActiveProject: async (p: Project) => {
      chosen.push(p.id);
    },
    resolveIdleReturn: () => undefined,
  } as unknown as TimeTrackingValue;
}

function practice(): PracticeSession {
  let running: TimeEntry | null = null;
  const fake: PracticeTracking = {
    isTracking: () => !!running,
    currentEntry: () => running,
    inFlight: () => false,
    activeProjectId: () => 'p1',
    activeTemplateId: () => 'pomodoro',
    startTracking: async (...args) => {
      practiceStarts.push(args);
      running = { id: 'e1', entry_type: 'work', project_id: 'p1' } as TimeEntry;
    },
    startBreak: async () => undefined,
    stopTracking: async () => {
      running = null;
    },
    liveSeconds: () => 0,
    readRunning: async () => running,
  };
  return new PracticeSession(fake, async () => undefined, () => true, { entryId: null, seconds: 0 });
}

function Lesson({ reveal }: { reveal: number }) {
  const [answers, setAnswers] = useState<JourneyAnswers>(() => {
    const a = initialAnswers({ platform: 'linux', firstName: 'Ada' });
    return { ...a, projectId: 'p1', lesson: { ...a.lesson, reveal } };
  });
  latest = answers;
  const [services] = useState<LessonServices>(() => ({ practice: practice(), afterPractice: () => undefined, loadRecap: async () => Promise.reject(new Error('unused')), shortcutLabel: null, shortcutEnabled: true }));
  return (
    <LessonContext.Provider value={services}>
      <TimerLesson answers={answers} platform="linux" update={(f) => setAnswers(f)} checkpoint={() => saves++} next={next} />
    </LessonContext.Provider>
  );
}

async function mount(reveal: number) {
  const value = tracking();
  const view = render(
    <AuthProvider>
      <UserProvider>
        <TimeTrackingContext.Provider value={value}>
          <Lesson reveal={reveal} />
        </TimeTrackingContext.Provider>
      </UserProvider>
    </AuthProvider>,
  );
  await act(async () => {});
  return view;
}

const candle = () => screen.getByRole('button', { name: 'Start tracking' });

beforeEach(() => {
  panelStarts = [];
  practiceStarts = [];
  chosen = [];
  saves = 0;
  next = vi.fn();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('the timer lesson', () => {
  it('embeds the tracker’s own panel, and finds each of its parts', async () => {
    const { container } = await mount(0);
    const root = container.querySelector('.onb-timer__panel');
    expect(root?.querySelector('.tracker-popup')).not.toBeNull();
    for (const part of ['project', 'total', 'rhythm', 'timers', 'candle', 'session', 'chrome'] as PanelPart[]) expect(panelPartElement(root, part), part).not.toBeNull();
  });

  it('swallows the candle before it is revealed, and lets the project picker through', async () => {
    await mount(0);
    fireEvent.click(candle());
    await act(async () => {});
    expect(panelStarts).toEqual([]);
    expect(practiceStarts).toEqual([]);
    fireEvent.click(screen.getByRole('button', { name: /Personal Projects/ }));
    fireEvent.click(screen.getByRole('menuitemradio', { name: /Admin & email/ }));
    await act(async () => {});
    expect(chosen).toEqual(['p2']);
    expect(latest.lesson.reveal).toBe(1);
    expect(saves).toBe(1);
  });

  it('rises through the total and a rhythm preset', async () => {
    await mount(1);
    fireEvent.click(screen.getByTestId('day-total'));
    expect(latest.lesson.reveal).toBe(2);
    fireEvent.click(screen.getByRole('radio', { name: /^Deep Work/ }));
    expect(latest.lesson.reveal).toBe(3);
    expect(saves).toBe(2);
  });

  it('lights the practice from the panel’s start button, and moves on by itself', async () => {
    vi.useFakeTimers();
    await mount(4);
    fireEvent.click(candle());
    await act(async () => {});
    expect(practiceStarts).toEqual([['p1', 'pomodoro']]);
    expect(panelStarts).toEqual([]);
    await act(async () => {
      vi.advanceTimersByTime(2_699);
    });
    expect(next).not.toHaveBeenCalled();
    await act(async () => {
      vi.advanceTimersByTime(1);
    });
    expect(next).toHaveBeenCalledTimes(1);
  });
});
