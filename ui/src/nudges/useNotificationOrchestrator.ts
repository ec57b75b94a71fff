// The tracker window's nudges: check-ins, idle notices, goal milestones and the
// break-over line, each through the one send path, and the routing of answers
// from the widget and from desktop notifications.
import { useCallback, useEffect, useMemo, useRef } from 'react';
import { emitTo, isInsideShell } from '../kit/shell';
import { systemClock } from '../tracker/trackerClock';
import { useTimeTracking, lendRuleSender } from '../tracker/trackingContext';
import { useTrackingReady } from '../tracker/readiness';
import { useUser } from '../user/UserProvider';
import { localData } from '../kit/data/localData';
import { todayKey } from '../kit/services/timeFormat';
import { chimeFor, getWidgetBridge } from '../widget/widgetProtocol';
import { newMessageId } from '../kit/notices/widgetMessages';
import { momentText, goalLabel, shortProject } from '../kit/candle/momentText';
import { hasCheckinChoice, readCheckinSuppressions, resolveCheckinConfig, suppressCheckinsFor } from '../kit/services/checkIns';
import { createCheckinRunner } from './checkinRunner';
import { createBreakOverLine, FOCUS_LIFECYCLE_EVENT } from '../tracker/focusSessions';
import { useCoachMoments } from './useCoachMoments';
import { useSmartReminders } from './useSmartReminders';
import { breakIntervalMinutes, breakIntervalStep, extendedIdleStep, EXTENDED_IDLE_CHECK_MS, freshIdleFlags, type BreakIntervalState } from './dayRules';
import { goalStep, type GoalState } from './goalRules';
import { nextLineVariant } from './lineVariants';
import { showRuleInApp, setNoticeAnswerer, withdrawSessionNotices } from '../kit/notices/inAppNotices';
import { getNotificationManager, type NotificationActionPayload } from '../kit/notices/notificationManager';
import { NotificationTemplates } from '../kit/notices/notificationTemplates';
import { createRuleSender } from './sendRule';
import type { RuleRequest } from '../kit/notices/ruleRequest';
import { createSummaryRunner } from './summaryRunner';
import { widgetActionStep } from './widgetActions';
import { profileFlag } from './profileFlag';

export const CHECKIN_NOTE_REQUEST = 'candle:checkin-note-request';

const isFrontmost = () => typeof document !== 'undefined' && document.visibilityState === 'visible' && document.hasFocus();

function storageWithKeys() {
  const s = window.localStorage;
  return {
    getItem: (k: string) => s.getItem(k),
    setItem: (k: string, v: string) => s.setItem(k, v),
    removeItem: (k: string) => s.removeItem(k),
    keys: () => Array.from({ length: s.length }, (_, i) => s.key(i) ?? ''),
  };
}

export function useNotificationOrchestrator({ active }: { active: boolean }) {
  const tracking = useTimeTracking();
  const { currentUser } = useUser();
  const inShell = isInsideShell();
  const bridge = getWidgetBridge();
  const live = useRef({ tracking, currentUser });
  live.current = { tracking, currentUser };

  const onBreak = (t = live.current.tracking) =>
    t.isTracking && (t.currentEntry?.entry_type === 'break' || t.templateBreakActive || ['break', 'break_complete'].includes((t.focusSessionInfo as { sessionState?: string } | null)?.sessionState ?? ''));

  const core = useMemo(() => {
    const manager = getNotificationManager();
    const sender = createRuleSender({
      clock: systemClock,
      bridge,
      showFromTemplate: (t) => manager.showFromTemplate(t),
      logDecision: (detail, o) => manager.logDecision(detail, o),
      onWidgetDelivered: (id, moment) => {
        if (bridge.currentMessageId() === id) chimeFor(moment, live.current.currentUser?.play_sounds);
      },
      showInApp: (template, ruleId) => showRuleInApp(template, ruleId, Date.now()),
    });
    const ctx = () => ({
      isAuxWindow: false, profile: live.current.currentUser, insideShell: isInsideShell(), isAppFrontmost: isFrontmost,
      isTracking: live.current.tracking.isTracking, totalsDate: live.current.tracking.totalsDate,
    });
    const send = (req: RuleRequest) => sender.sendRuleNotification(req, ctx());
    /** The idle, break-over and goal rules go to the widget first while the coach is on and the popup is behind. */
    const coachAware = (own: RuleRequest['surfacePolicy']): RuleRequest['surfacePolicy'] =>
      profileFlag(live.current.currentUser?.widget_coach_enabled, true) && !isFrontmost() ? 'widget-first' : own;
    const checkins = createCheckinRunner({
      clock: systemClock,
      storage: storageWithKeys(),
      send,
      cancelWidgetMessage: (id) => bridge.cancelWidgetMessage(id),
      routeNote: (detail) => {
        const event = new CustomEvent(CHECKIN_NOTE_REQUEST, { detail, cancelable: true });
        window.dispatchEvent(event);
        return event.defaultPrevented;
      },
      openSwitcher: () => window.dispatchEvent(new CustomEvent('candle:open-project-switcher')),
      logSkipped: (detail, status = 'skipped') => manager.logDecision(detail, { status }),
      chime: () => chimeFor('check-in', live.current.currentUser?.play_sounds),
    });
    const startTracking = () => {
      const t = live.current.tracking;
      if (t.isTracking) return manager.logDecision('rule:nudge-start:already-tracking', { status: 'skipped' });
      const projectId = t.activeProject?.id;
      void (projectId ? emitTo('main', 'tracking:request-project-switch', { source: 'widget', projectId }) : emitTo('main', 'tracking:request-toggle', { source: 'widget' })).catch(() =>
        manager.logDecision('rule:nudge-start:no-bridge', { status: 'failure' }));
    };
    const startBreak = () => {
      const t = live.current.tracking;
      if (!t.dispatchFocusSessionAction('start-break')) void t.startBreak(t.activeProject?.id ?? null, t.activeTemplateId);
    };
    const skipped = (actionId: string, outcome: string) => manager.logDecision(`rule:${actionId}:${outcome}`, { status: 'skipped' });
    /** A button of a line the widget showed; `offered` what that line offered (null: not known any more). */
    const widgetAction = (actionId: string, offered: readonly string[] | null) => {
      const t = live.current.tracking;
      const step = widgetActionStep(actionId, offered, { tracking: t.isTracking, onBreak: Boolean(onBreak(t)) });
      if (step.kind === 'skip') skipped(actionId, step.outcome);
      else if (step.kind === 'start-break') startBreak();
      else if (step.kind === 'start-tracking') startTracking();
      // Only while the focus session is still in its break.
      else if (step.kind === 'extend-break' && !t.dispatchFocusSessionAction('extend-break', { minutes: 10 })) skipped(actionId, 'stale-action');
    };
    const ownLine = (line: Omit<NonNullable<RuleRequest['widget']>, 'onAction'>): RuleRequest['widget'] => {
      const offered = (line.actions ?? []).map((a) => a.id);
      return { ...line, onAction: (a) => widgetAction(a, offered) };
    };
    const idleLine = () => ownLine({
      priority: 'coach', text: momentText('idle', {}, nextLineVariant('idle')), actions: [{ id: 'idle-start-break', label: 'Break' }], ttlMs: 8_000,
    });
    const breakOver = createBreakOverLine((id) => bridge.cancelWidgetMessage(id));
    return { manager, send, coachAware, checkins, startTracking, startBreak, widgetAction, ownLine, idleLine, breakOver };
  }, [bridge]);

  // The tracking provider's `sendRuleNotification` goes through this engine while it runs.
  useEffect(() => (active ? lendRuleSender(core.send) : undefined), [active, core]);

  // Answers from desktop notifications and the popup's notices, and late widget outcomes.
  useEffect(() => {
    if (!active) return;
    const entryId = () => live.current.tracking.currentEntry?.id ?? null;
    const route = (p: NotificationActionPayload) => {
      const actionId = p.actionId ?? '';
      if (core.checkins.answerToast(p.notificationId, actionId, entryId())) return;
      const t = live.current.tracking;
      const projectId = t.currentEntry?.project_id ?? t.activeProject?.id;
      if (actionId === 'idle-start-break') core.startBreak();
      else if (actionId === 'break-keep-working' || actionId === 'break-continue') t.dispatchFocusSessionAction('skip-break');
      else if (actionId === 'break-extend') t.dispatchFocusSessionAction('extend-break', { minutes: 10 });
      else if (actionId === 'nudge-start') core.startTracking();
      else if (actionId === 'project-suppress' && projectId) suppressCheckinsFor(projectId);
      else core.manager.logDecision(`rule:${actionId || 'activate'}:unhandled`, { status: 'skipped', notificationId: p.notificationId });
    };
    const off = core.manager.onAction(route);
    setNoticeAnswerer(route);
    bridge.setFallbackListener((o) => {
      if (o.kind === 'action') core.widgetAction(o.actionId, o.offered ?? null);
      core.checkins.lateOutcome(o.messageId, o.kind === 'expire' ? { kind: 'expire' } : { kind: 'action', actionId: o.actionId });
    });
    return () => {
      off();
      setNoticeAnswerer(null);
      bridge.setFallbackListener(null);
    };
  }, [active, core, bridge]);

  // Check-ins: a step on every change of the work seconds.
  const userId = currentUser?.id ?? null;
  const checkinConfig = useMemo(() => {
    if (!currentUser) return null;
    return resolveCheckinConfig(currentUser, { legacyOptOut: readCheckinSuppressions(), choiceMirror: hasCheckinChoice(currentUser.id) });
  }, [currentUser]);
  const projectId = tracking.currentEntry?.project_id ?? tracking.activeProject?.id ?? null;
  const wasOn = useRef(false);
  useEffect(() => {
    const on = Boolean(checkinConfig?.enabled);
    if (wasOn.current && !on) core.checkins.withdrawAll();
    wasOn.current = on;
  }, [checkinConfig, core]);
  useEffect(() => {
    if (!active || !inShell || !userId || !checkinConfig?.enabled) return;
    if (!tracking.isTracking || onBreak(tracking) || tracking.activityStatus !== 'active') return;
    if (projectId && readCheckinSuppressions()[projectId]) return;
    void core.checkins.step({
      userId, dateKey: tracking.totalsDate || todayKey(), workSeconds: tracking.liveProductiveSeconds, intervalMinutes: checkinConfig.intervalMinutes,
      entryId: tracking.currentEntry?.id ?? null, projectId, sessionStartMs: tracking.currentEntry ? Date.parse(tracking.currentEntry.start_time) : null,
      timeFormat: String(currentUser?.time_format ?? '12h'),
    });
    // The step runs on each new reading of the work seconds; the rest is read with it.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [active, inShell, userId, checkinConfig, tracking.liveProductiveSeconds, tracking.isTracking, tracking.activityStatus, projectId]);

  // Idle at the threshold; back to active clears the extended notices.
  const status = tracking.activityStatus;
  const idleFlags = useRef(freshIdleFlags());
  useEffect(() => {
    if (status === 'active') idleFlags.current = freshIdleFlags();
    if (!active || !live.current.tracking.isTracking) return;
    const t = live.current.tracking;
    if (status !== 'idle' || onBreak(t)) return;
    const idleSeconds = Math.max(t.idleThresholdSeconds, Math.floor((Date.now() - t.idleAnchorTime) / 1000));
    void core.send({
      ruleId: 'idle-threshold', template: NotificationTemplates.IDLE_THRESHOLD_HIT(idleSeconds), enabled: profileFlag(live.current.currentUser?.idle_reminder_enabled, true),
      throttleKey: 'idle-threshold', urgency: 'interruptive', surfacePolicy: core.coachAware('desktop-first'),
      widget: core.idleLine(),
    });
  }, [active, status, core]);

  // Extended idle: 15 and 30 minutes, checked at once and every 30 s while idle or away; the
  // reminder switched off or a break begun stops the checks and clears both notices.
  const idleReminderOn = profileFlag(currentUser?.idle_reminder_enabled, true);
  const onBreakNow = Boolean(onBreak(tracking));
  useEffect(() => {
    if (!active || !tracking.isTracking || !idleReminderOn || onBreakNow || (status !== 'idle' && status !== 'away')) {
      idleFlags.current = freshIdleFlags();
      return;
    }
    const check = () => {
      const now = live.current.tracking;
      const idleSeconds = Math.max(now.idleThresholdSeconds, Math.floor((Date.now() - now.idleAnchorTime) / 1000));
      const r = extendedIdleStep(idleFlags.current, idleSeconds);
      idleFlags.current = r.flags;
      for (const ruleId of r.due) {
        void core.send({
          ruleId, template: NotificationTemplates.EXTENDED_IDLE(idleSeconds), enabled: true, throttleKey: 'idle-extended', throttleIntervalMs: 120_000,
          urgency: 'interruptive', surfacePolicy: core.coachAware('desktop-first'), widget: core.idleLine(),
        });
      }
    };
    check();
    const timer = setInterval(check, EXTENDED_IDLE_CHECK_MS);
    return () => clearInterval(timer);
  }, [active, status, tracking.isTracking, idleReminderOn, onBreakNow, core]);

  // The break interval: due every interval of session seconds while active on an entry.
  const breakState = useRef<BreakIntervalState | null>(null);
  const sessionSeconds = tracking.liveSessionSeconds;
  const entryId = tracking.currentEntry?.id ?? null;
  useEffect(() => {
    const t = live.current.tracking;
    if (!active || !t.isTracking || !entryId || onBreak(t) || t.activityStatus !== 'active') return;
    const r = breakIntervalStep(breakState.current, { entryId, sessionSeconds, intervalMinutes: breakIntervalMinutes(live.current.currentUser?.break_interval_minutes) });
    breakState.current = r.state;
    if (r.dueMinutes === null) return;
    void core.send({
      ruleId: 'break-interval', template: NotificationTemplates.BREAK_REMINDER(r.dueMinutes), enabled: profileFlag(live.current.currentUser?.break_reminder_enabled, false),
      throttleKey: `break-interval:${entryId}:${r.dueMinutes}`, throttleIntervalMs: 60_000, surfacePolicy: 'prefer-in-app-when-frontmost',
    });
  }, [active, sessionSeconds, entryId, core]);

  // The daily summary and the weekly report: at mount and every minute, while someone is signed in.
  useEffect(() => {
    if (!active || !userId) return;
    return createSummaryRunner({
      clock: systemClock, storage: window.localStorage, send: core.send, weekEntries: (from, to) => localData.getTimeEntriesRange(from, to),
      read: () => {
        const t = live.current.tracking;
        return { tracking: t.isTracking, totalSeconds: t.liveTotalSeconds, productiveSeconds: t.liveProductiveSeconds, totalsDate: t.totalsDate, goalHours: t.dailyGoalHours, profile: live.current.currentUser ?? {} };
      },
      warn: (text, err) => console.warn(text, err),
    }).start();
  }, [active, userId, core]);

  // The daily goal's milestones.
  const goal = useRef<GoalState | null>(null);
  const total = tracking.liveTotalSeconds;
  useEffect(() => {
    if (!active) return;
    const t = live.current.tracking;
    const profile: Record<string, unknown> = live.current.currentUser ?? {};
    const r = goalStep(goal.current, { goalHours: t.dailyGoalHours, date: t.totalsDate, total, tracking: t.isTracking });
    goal.current = r.state;
    for (const m of r.due) {
      const target = r.state.target;
      if (m === 'goal-halfway') {
        void core.send({ ruleId: m, template: NotificationTemplates.DAILY_GOAL_50_PERCENT(), enabled: profileFlag(profile.goal_milestone_notifications_enabled, false), throttleKey: `goal-halfway:${r.state.date}`,
          surfacePolicy: core.coachAware('prefer-in-app-when-frontmost'), widget: { priority: 'coach', text: momentText('goal-halfway', {}, nextLineVariant('goal-halfway')), ttlMs: 8_000 } });
      } else if (m === 'goal-achieved') {
        void core.send({ ruleId: m, template: NotificationTemplates.DAILY_GOAL_ACHIEVED(), enabled: profileFlag(profile.goal_completion_notification_enabled, true), throttleKey: `goal-achieved:${r.state.date}`,
          surfacePolicy: core.coachAware('desktop-first'), widget: { priority: 'coach', text: momentText('goal-reached', { totalLabel: goalLabel(total) }, nextLineVariant('goal-reached')), ttlMs: 8_000 } });
      } else {
        void core.send({ ruleId: m, template: NotificationTemplates.DAILY_GOAL_EXCEEDED(Math.round((total / target - 1) * 100)), enabled: profileFlag(profile.goal_milestone_notifications_enabled, false),
          throttleKey: `goal-exceeded:${r.state.date}`, surfacePolicy: core.coachAware('desktop-first'), widget: { priority: 'coach', text: momentText('goal-exceeded', {}, nextLineVariant('goal-exceeded')), ttlMs: 8_000 } });
      }
    }
  }, [active, total, core]);

  // Focus sessions: start, work complete, and the break-over line when a break completes.
  useEffect(() => {
    if (!active) return;
    const onLifecycle = (e: Event) => {
      const d = (e as CustomEvent).detail as { type?: string; workDurationMinutes?: number; templateId?: string; blockNumber?: number; totalSessionSeconds?: number } | null;
      const t = live.current.tracking;
      const key = `${d?.templateId}:${d?.blockNumber}:${d?.totalSessionSeconds}`;
      const focusOn = profileFlag(live.current.currentUser?.focus_notifications_enabled, false);
      if (d?.type === 'session-start') {
        const minutes = Math.max(1, Math.round(Number(d.workDurationMinutes) || Number(live.current.currentUser?.focus_duration_minutes) || 25));
        void core.send({ ruleId: 'focus-session-start', template: NotificationTemplates.FOCUS_SESSION_START(minutes), enabled: focusOn, throttleKey: `focus-session-start:${key}`, throttleIntervalMs: 1_000, surfacePolicy: 'prefer-in-app-when-frontmost' });
        return;
      }
      if (d?.type === 'work-complete') {
        void core.send({ ruleId: 'focus-session-complete', template: NotificationTemplates.FOCUS_SESSION_COMPLETE(), enabled: focusOn, throttleKey: `focus-session-complete:${key}`, throttleIntervalMs: 1_000, surfacePolicy: 'prefer-in-app-when-frontmost' });
        return;
      }
      if (d?.type !== 'break-complete') return;
      const lineId = newMessageId(Date.now());
      core.breakOver.remember(lineId);
      void core.send({
        ruleId: 'break-ending', template: NotificationTemplates.BREAK_ENDING(), enabled: profileFlag(live.current.currentUser?.break_over_notification_enabled, true),
        throttleKey: `break-ending:${key}`, throttleIntervalMs: 1_000, urgency: 'interruptive', surfacePolicy: core.coachAware('desktop-first'),
        widget: core.ownLine({
          id: lineId, priority: 'coach', text: momentText('break-over', { project: shortProject(t.activeProject?.name) }, nextLineVariant('break-over')),
          actions: [{ id: 'break-extend', label: '+10 min' }], ttlMs: 12_000,
        }),
      });
    };
    window.addEventListener(FOCUS_LIFECYCLE_EVENT, onLifecycle);
    return () => window.removeEventListener(FOCUS_LIFECYCLE_EVENT, onLifecycle);
  }, [active, core]);

  // A stop or a break ends what the session's notices said.
  const trackingNow = tracking.isTracking;
  useEffect(() => {
    if (!trackingNow || onBreakNow) withdrawSessionNotices();
  }, [trackingNow, onBreakNow]);

  // The "+10 min" line of a finished break goes once the break is left.
  const inBreak = Boolean(tracking.isTracking && tracking.templateBreakActive);
  useEffect(() => core.breakOver.onBreakChange(inBreak), [inBreak, core]);

  // The coach lines: an hour of focus, a break started, a break almost over.
  useCoachMoments({
    active: active && inShell, sendRuleNotification: core.send, variant: nextLineVariant, coachOn: profileFlag(currentUser?.widget_coach_enabled, true),
    notificationsOn: profileFlag(currentUser?.notifications_enabled, true), userId, tracking, onBreak: onBreakNow, isFrontmost,
  });

  // The smart reminders of the work schedule, every minute, while the tracking screen shows
  // (not on the door, the onboarding or re-consent screens).
  const onTrackingScreen = useTrackingReady();
  const reminderLive = useRef({ tracking, profile: currentUser as Record<string, unknown> | null });
  reminderLive.current = { tracking, profile: currentUser as Record<string, unknown> | null };
  const readOnBreak = useCallback(() => Boolean(onBreak(live.current.tracking)), []);
  useSmartReminders({ active: active && inShell && onTrackingScreen, live: reminderLive, send: core.send, isFrontmost, onBreak: readOnBreak });

  return { sendRuleNotification: core.send };
}
