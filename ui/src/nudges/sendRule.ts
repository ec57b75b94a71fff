// The one path by which rules notify: decide the surface, then show the line on
// the widget, count it as shown in-app, or show a desktop notification.
import type { TrackerClock } from '../tracker/trackerClock';
import { RULE_MOMENTS, WIDGET_DEFAULT_TTL_MS, type WidgetMoment } from '../kit/notices/widgetMessages';
import type { RuleRequest } from '../kit/notices/ruleRequest';
import type { WidgetBridge } from '../widget/widgetProtocol';
import { applySoundPreference, decideNotificationDelivery } from '../kit/notices/delivery';
import type { NotificationOutcome } from '../kit/notices/notificationManager';
import type { NotificationTemplate } from '../kit/notices/notificationTemplates';

export interface RuleContext {
  isAuxWindow: boolean;
  profile: Record<string, unknown> | null;
  insideShell: boolean;
  isAppFrontmost: () => boolean;
  isTracking: boolean;
  totalsDate: string;
}

export interface SendRuleDeps {
  clock: TrackerClock;
  bridge: WidgetBridge;
  showFromTemplate: (t: NotificationTemplate) => Promise<NotificationOutcome>;
  logDecision: (detail: string, options: { status: 'success' | 'skipped' | 'failure'; notificationId?: string }) => void;
  /** Called when a widget line was delivered (the chime follows it). */
  onWidgetDelivered?: (messageId: string, moment: WidgetMoment | undefined) => void;
  /** Hands an in-app decision to the tracker window in front, which shows it itself. */
  showInApp?: (template: NotificationTemplate, ruleId: string) => void;
}

export const INTERRUPTIVE_COOLDOWN_MS = 90_000;
export const DEFAULT_THROTTLE_MS = 600_000;

const flag = (v: unknown, fallback: boolean) => (v === undefined || v === null ? fallback : v === true || v === 1 || v === '1');

export function failureSlug(text: string): string {
  const slug = text.toLowerCase().replace(/[^a-z0-9]+/g, '-').replace(/^-+|-+$/g, '');
  return `failed-${slug || 'unknown'}`;
}

export function createRuleSender(deps: SendRuleDeps) {
  const throttles = new Map<string, number>();
  let interruptiveAt = 0;

  async function sendRuleNotification(req: RuleRequest, ctx: RuleContext): Promise<boolean> {
    const now = deps.clock.now();
    const profile = ctx.profile ?? {};
    const frontmost = ctx.isAppFrontmost();
    const decision = decideNotificationDelivery({
      isAuxWindow: ctx.isAuxWindow,
      notificationsEnabled: flag(profile.notifications_enabled, true),
      ruleEnabled: req.enabled,
      isDesktopShellHost: ctx.insideShell,
      quietHours: { enabled: flag(profile.dnd_enabled, false), start: String(profile.dnd_start ?? '22:00'), end: String(profile.dnd_end ?? '07:00') },
      now: new Date(now),
      throttleKey: req.throttleKey,
      throttleLastAt: req.throttleKey ? throttles.get(req.throttleKey) ?? 0 : 0,
      throttleIntervalMs: req.throttleIntervalMs ?? DEFAULT_THROTTLE_MS,
      urgency: req.urgency ?? 'ambient',
      interruptiveCooldownAt: interruptiveAt,
      interruptiveCooldownMs: INTERRUPTIVE_COOLDOWN_MS,
      surfacePolicy: req.surfacePolicy ?? 'desktop-first',
      isAppFrontmost: frontmost,
    });
    const log = (outcome: string, status: 'success' | 'skipped' | 'failure', notificationId?: string) => {
      console.info(`[NOTIFICATION_RULE] rule:${req.ruleId}:${outcome}`, { notificationId, isTracking: ctx.isTracking, totalsDate: ctx.totalsDate });
      deps.logDecision(`rule:${req.ruleId}:${outcome}`, { status, notificationId });
    };
    if (decision.stampThrottle && req.throttleKey) throttles.set(req.throttleKey, now);
    if (decision.action === 'skip') {
      if (decision.outcome !== 'aux-window') log(decision.outcome ?? 'skipped', 'skipped');
      return false;
    }
    // The window in front shows it: delivered, and nothing reaches the desktop.
    if (decision.action === 'in-app') {
      deps.showInApp?.(req.template, req.ruleId);
      log('in-app-visible', 'success');
      return true;
    }
    let afterWidget: string | null = null;
    if (decision.action === 'widget') {
      if (!req.widget) {
        log('widget-payload-missing', 'failure');
        return false;
      }
      const { onAction, onExpire, ...line } = req.widget;
      const moment = line.moment ?? RULE_MOMENTS[req.ruleId];
      const r = await deps.bridge.sendWidgetMessage(
        { ...line, actions: line.actions ?? [], ttlMs: line.ttlMs ?? WIDGET_DEFAULT_TTL_MS[line.priority], moment },
        { onAction, onExpire },
      );
      if (r.delivered) {
        if (req.urgency === 'interruptive') interruptiveAt = deps.clock.now();
        log('widget-delivered', 'success', r.id);
        deps.onWidgetDelivered?.(r.id, moment);
        return true;
      }
      afterWidget = r.ack?.disposition ?? 'timeout';
      if (!decision.fallbackToDesktop) {
        log(`widget-${afterWidget}`, 'skipped', r.id);
        return false;
      }
    }
    const template = applySoundPreference(req.template, flag(profile.play_sounds, true));
    const shown = await deps.showFromTemplate(template);
    if (shown.success) {
      if (req.urgency === 'interruptive') interruptiveAt = deps.clock.now();
      req.onDesktopShown?.(shown.notificationId);
      log(afterWidget ? `delivered-after-widget-${afterWidget}` : 'delivered', 'success', shown.notificationId);
      return true;
    }
    log(failureSlug(shown.error ?? ''), 'failure', shown.notificationId);
    return false;
  }

  return { sendRuleNotification, throttleStamp: (key: string) => throttles.get(key) ?? 0 };
}

export type RuleSender = ReturnType<typeof createRuleSender>;
