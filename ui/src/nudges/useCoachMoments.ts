// The coach lines in the tracker window: stepped on each reading of the session
// and on each change of the focus session's break.
import { useCallback, useEffect, useMemo, useRef } from 'react';
import { systemClock } from '../tracker/trackerClock';
import type { TimeTrackingValue } from '../tracker/trackingContext';
import { createCoachMoments } from './coachMoments';
import { currentFocusSession, subscribeFocusSession } from '../tracker/focusSessions';
import type { RuleRequest } from '../kit/notices/ruleRequest';

export interface CoachInputs {
  /** The tracker window, inside the desktop shell. */
  active: boolean;
  sendRuleNotification: (req: RuleRequest) => Promise<boolean>;
  variant: (kind: string) => number;
  coachOn: boolean;
  notificationsOn: boolean;
  userId: string | null;
  tracking: TimeTrackingValue;
  onBreak: boolean;
  isFrontmost: () => boolean;
}

export function useCoachMoments(i: CoachInputs) {
  const live = useRef(i);
  live.current = i;
  const { sendRuleNotification, variant } = i;
  const coach = useMemo(() => createCoachMoments({ clock: systemClock, send: sendRuleNotification, variant }), [sendRuleNotification, variant]);
  const step = useCallback(() => {
    const c = live.current;
    const t = c.tracking;
    const focus = currentFocusSession();
    const focusBreak = t.isTracking && focus?.sessionState === 'break';
    coach.step({
      userId: c.userId, allowed: c.coachOn && c.notificationsOn, tracking: t.isTracking, active: t.activityStatus === 'active', onBreak: c.onBreak,
      frontmost: c.isFrontmost(), entryId: t.currentEntry?.id ?? null, sessionSeconds: t.liveSessionSeconds, project: t.activeProject?.name,
      focusBreak, breakCountdown: focusBreak ? (focus?.countdown ?? null) : null,
    });
  }, [coach]);

  const { active, userId, onBreak } = i;
  const { liveSessionSeconds, activityStatus, isTracking } = i.tracking;
  const entryId = i.tracking.currentEntry?.id ?? null;
  useEffect(() => {
    if (active) step();
  }, [active, step, userId, onBreak, liveSessionSeconds, activityStatus, isTracking, entryId]);
  useEffect(() => (active ? subscribeFocusSession(step) : undefined), [active, step]);
}
