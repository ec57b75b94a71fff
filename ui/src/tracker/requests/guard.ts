// The one guard every tracking request passes, from the tray, the shortcut,
// the dashboard, the widget or the palette.

export type TrackingAction = 'toggle' | 'project-switch' | 'break';
export type GuardRefusal = 'mutation-in-flight' | 'on-break' | 'project-unavailable' | 'not-tracking';
export type GuardResult = { allow: true } | { allow: false; reason: GuardRefusal };

export interface GuardState {
  isTracking: boolean;
  onBreak: boolean;
  mutationInFlight: boolean;
  targetProjectAvailable: boolean;
}

const ALLOW: GuardResult = { allow: true };
const refuse = (reason: GuardRefusal): GuardResult => ({ allow: false, reason });

/**
 * Whether a request may run now.
 *   toggle          refused only while tracking on a break (a stop from the tray
 *                   on a break is let through by the caller, see `isStopRequest`)
 *   project-switch  refused for an unavailable target, then on a break
 *   break           needs a running entry
 */
export function guardTrackingAction(action: TrackingAction, s: GuardState): GuardResult {
  if (s.mutationInFlight) return refuse('mutation-in-flight');
  switch (action) {
    case 'project-switch':
      if (!s.targetProjectAvailable) return refuse('project-unavailable');
      if (s.onBreak) return refuse('on-break');
      return ALLOW;
    case 'break':
      return s.isTracking ? ALLOW : refuse('not-tracking');
    case 'toggle':
      return s.isTracking && s.onBreak ? refuse('on-break') : ALLOW;
  }
}

/**
 * The tray and the shortcut say "Stop tracking · On a break" while a break
 * runs: their toggle stops. Other senders' toggles keep the break guard.
 */
export function toggleGuardAction(source: string | undefined, isTracking: boolean): TrackingAction | 'stop' {
  if (isTracking && (source === 'tray' || source === 'shortcut')) return 'stop';
  return 'toggle';
}

export type BreakStep = 'skip-focus-break' | 'end-break-entry' | 'focus-break' | 'start-break-entry';

/**
 * What a break request does once the guard let it through:
 *   in a focus session's break   the session skips the rest of it
 *   on a break entry             the break ends and work resumes
 *   working, in a focus session  the session starts its break (`focusTakes`)
 *   working, outside one         the work entry closes and a break entry starts
 */
export function breakStep(s: { templateBreakActive: boolean; entryType: string | null | undefined; focusTakes: boolean }): BreakStep {
  if (s.entryType === 'break') return 'end-break-entry';
  if (s.templateBreakActive) return 'skip-focus-break';
  return s.focusTakes ? 'focus-break' : 'start-break-entry';
}

/** What carrying out a break step needs of the tracker window's tracking. */
export interface BreakStepOps {
  stopTracking(): Promise<unknown>;
  startTracking(projectId: string | null, templateId: string | null): Promise<unknown>;
  startBreak(projectId: string | null, templateId: string | null): Promise<unknown>;
  /** Runs a stop and the start after it with what the windows show held, then shows the end once. */
  showOnceAfter<T>(work: () => Promise<T>): Promise<T>;
  dispatchFocusSessionAction(type: string): boolean;
}

/**
 * Carries out a break request's step on the given project and template. A break entry that
 * starts or ends closes one entry and starts the next: the windows go from the one to the other
 * without showing "Not tracking" between them. A focus session's own break was taken already.
 */
export async function takeBreakStep(step: BreakStep, projectId: string | null, templateId: string | null, ops: BreakStepOps): Promise<void> {
  if (step === 'skip-focus-break') ops.dispatchFocusSessionAction('skip-break');
  else if (step === 'end-break-entry') {
    await ops.showOnceAfter(async () => {
      await ops.stopTracking();
      await ops.startTracking(projectId, templateId);
    });
  } else if (step === 'start-break-entry') {
    // Outside a focus session a running entry is never turned into a break: it closes, and the break is an entry of its own.
    await ops.showOnceAfter(async () => {
      await ops.stopTracking();
      await ops.startBreak(projectId, templateId);
    });
  }
}
