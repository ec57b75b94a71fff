// What every window's tracking provider offers its screens.
import { createContext, useContext } from 'react';
import type { Project, TimeEntry } from '../data/records';
import type { StopOptions } from './engine/timeTracker';
import type { IdleChoice, IdleOrigin, IdleReturnMode, IdleReturnOffer } from './idle/idleReturn';
import type { LiveStatus } from './liveCounters';

export interface RecentActivityEvent {
  type: 'mousemove' | 'mousedown' | 'keydown';
  timestamp: number;
  label: string;
}

export interface LiveTrackingSnapshot {
  isTracking: boolean;
  activityStatus: LiveStatus;
  productiveTime: number;
  idleTime: number;
  breakTime: number;
  sessionDuration: number;
  sessionStart: string | null;
  entryId: string | null;
  entryType: string | null;
  projectId: string | null;
  lastActivityAt: string | null;
  sessionProductiveTime: number;
  sessionIdleTime: number;
  sessionBreakTime: number;
  templateBreakActive: boolean;
  micHoldActive: boolean;
  idleAnchorAt: number | null;
  dailyGoalHours: number;
  contextSwitchesRaw: number;
  contextSwitchesEffective: number;
  lastContextSwitchAt: number | null;
  lastContextSwitchApp: string | null;
  recentActivityEvents: RecentActivityEvent[];
  focusSessionInfo: unknown;
}

export interface TimeTrackingValue {
  isTracking: boolean;
  activityStatus: LiveStatus;
  currentEntry: TimeEntry | null;
  projects: Project[];
  activeProject: Project | null;
  liveSessionSeconds: number;
  liveTotalSeconds: number;
  liveProductiveSeconds: number;
  liveIdleSeconds: number;
  liveBreakSeconds: number;
  liveLastTickMs: number;
  productivityPercentage: number;
  totalsDate: string;
  dailyGoalHours: number;
  setDailyGoalHours: (h: number) => void;
  idleThresholdSeconds: number;
  setIdleThreshold: (s: number) => void;
  idleCountdown: number;
  lastActivityTime: number;
  idleAnchorTime: number;
  micHoldActive: boolean;
  recentActivityEvents: RecentActivityEvent[];
  contextSwitchesRaw: number;
  contextSwitchesEffective: number;
  lastContextSwitchAt: number | null;
  lastContextSwitchApp: string | null;
  focusSessionInfo: unknown;
  startTracking: (projectId?: string | null, templateId?: string | null, source?: string) => Promise<TimeEntry | undefined>;
  stopTracking: (options?: StopOptions) => Promise<TimeEntry | null | undefined>;
  startBreak: (projectId?: string | null, templateId?: string | null) => Promise<TimeEntry | undefined>;
  setActiveProject: (project: Project) => Promise<void>;
  syncActiveProject: (project: Project | null) => void;
  addProject: (project: Project) => void;
  refreshProjects: () => Promise<Project[]>;
  refreshLocalTrackingData: () => Promise<void>;
  isTrackingMutationInFlight: () => boolean;
  /** Resolves once the running tracking change (if any) has settled. */
  waitForMutation: () => Promise<void>;
  registerActivity: () => void;
  templateBreakActive: boolean;
  setTemplateBreakActive: (flag: boolean) => void;
  activeTemplateId: string | null;
  setActiveTemplateId: (id: string) => void;
  dispatchFocusSessionAction: (type: string, detail?: Record<string, unknown>) => boolean;
  idleReturnOffer: IdleReturnOffer | null;
  idleReturnMode: IdleReturnMode;
  resolveIdleReturn: (offerId: string, choice: IdleChoice, origin: IdleOrigin) => void;
  resetDailyTime: () => void;
  /** The live state for the other windows, computed now. */
  liveSnapshot: () => LiveTrackingSnapshot;
}

export const TimeTrackingContext = createContext<TimeTrackingValue | null>(null);

export function useTimeTracking(): TimeTrackingValue {
  const ctx = useContext(TimeTrackingContext);
  if (!ctx) throw new Error('useTimeTracking must be used within a TimeTrackingProvider');
  return ctx;
}

export const FOCUS_SESSION_ACTION_EVENT = 'candle:focus-session-action';

/** Fires the cancelable focus-session action; true when a session took it. */
export function dispatchFocusSessionAction(type: string, detail: Record<string, unknown> = {}): boolean {
  const event = new CustomEvent(FOCUS_SESSION_ACTION_EVENT, { detail: { type, ...detail }, cancelable: true });
  window.dispatchEvent(event);
  return event.defaultPrevented;
}
