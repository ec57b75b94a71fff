// Rule notices shown inside the tracker window. A rule decided "in-app" is kept
// here for its lifetime, and the popup shows it while it lives (at once, or when
// the tracking screen comes back within it); its buttons answer as the same
// desktop notification's would.
import { liveNotices, pushNotice, withdrawNotice, type Notice } from './notices';
import type { NotificationActionPayload } from './notificationManager';
import type { NotificationTemplate } from './notificationTemplates';

/** How long a rule's notice stays in the popup unless dismissed. */
export const IN_APP_NOTICE_TTL_MS = 20_000;

let answer: ((p: NotificationActionPayload) => void) | null = null;

export function noticeFromTemplate(template: NotificationTemplate, ruleId: string, nowMs: number): Notice {
  return {
    id: `rule-${ruleId}-${nowMs}`, priority: 'rule', title: template.title, text: template.message,
    actions: (template.actions ?? []).map(({ id, label }) => ({ id, label })), ttlMs: IN_APP_NOTICE_TTL_MS, moment: ruleId,
  };
}

/** Puts the rule's notice among the popup's, for its lifetime. */
export function showRuleInApp(template: NotificationTemplate, ruleId: string, nowMs: number): void {
  pushNotice(noticeFromTemplate(template, ruleId, nowMs), nowMs);
}

/** Who answers the buttons of a rule's notice (the nudges' action routing). */
export function setNoticeAnswerer(fn: ((p: NotificationActionPayload) => void) | null): void {
  answer = fn;
}

/** A button of a notice pressed: the notice goes, and a rule's answer is routed. */
export function answerNotice(notice: Notice, actionId: string): void {
  withdrawNotice(notice.id);
  if (notice.priority === 'rule') answer?.({ notificationId: notice.id, actionId });
}

/**
 * The notices the popup shows, newest first: those still alive, without the
 * idle-return offer, which the popup asks in a row of its own.
 */
export function noticesToShow(all: readonly Notice[], nowMs: number): Notice[] {
  return all.filter((n) => (n.postedAtMs ?? nowMs) + n.ttlMs > nowMs && !(n.priority === 'idle-return' && n.actions.length > 0));
}

/** The notices that speak of the running session; they go when tracking stops. */
const SESSION_NOTICES = ['focus-session-start'];

/** Tracking stopped: a notice saying a focus session started no longer holds. */
export function withdrawSessionNotices(nowMs = Date.now()): void {
  for (const n of liveNotices(nowMs)) if (n.priority === 'rule' && SESSION_NOTICES.includes(n.moment)) withdrawNotice(n.id);
}
