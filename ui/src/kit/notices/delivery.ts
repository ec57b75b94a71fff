// Whether one rule notification is skipped, or goes to the widget, in-app or to
// the desktop. Pure: the orchestrator passes everything it knows.
import type { NotificationTemplate } from './notificationTemplates';

export type SurfacePolicy = 'desktop-first' | 'widget-first' | 'widget-only' | 'prefer-in-app-when-frontmost';
export type Urgency = 'ambient' | 'interruptive';

export interface DeliveryDecision {
  action: 'skip' | 'widget' | 'in-app' | 'desktop';
  outcome?: string;
  stampThrottle: boolean;
  fallbackToDesktop?: boolean;
}

export interface DeliveryInput {
  isAuxWindow: boolean;
  notificationsEnabled: boolean;
  ruleEnabled: boolean;
  isDesktopShellHost: boolean;
  quietHours: { enabled: boolean; start: string; end: string };
  now: Date;
  throttleKey?: string;
  throttleLastAt?: number;
  throttleIntervalMs?: number;
  urgency?: Urgency;
  interruptiveCooldownAt?: number;
  interruptiveCooldownMs?: number;
  surfacePolicy?: SurfacePolicy;
  isAppFrontmost: boolean;
}

export function parseClockMinutes(text: string | null | undefined): number | null {
  if (!text) return null;
  const parts = text.split(':');
  if (parts.length !== 2) return null;
  const [h, m] = parts.map((p) => (p.trim() === '' ? NaN : Number(p)));
  if (!Number.isFinite(h) || !Number.isFinite(m) || h < 0 || h > 23 || m < 0 || m > 59) return null;
  return h * 60 + m;
}

export function isWithinQuietHours({ enabled, start, end, now = new Date() }: { enabled: boolean; start: string; end: string; now?: Date }): boolean {
  if (!enabled) return false;
  const s = parseClockMinutes(start);
  const e = parseClockMinutes(end);
  if (s === null || e === null || s === e) return false;
  const minute = now.getHours() * 60 + now.getMinutes();
  return s < e ? s <= minute && minute < e : minute >= s || minute < e;
}

export function applySoundPreference(template: NotificationTemplate, soundsOn: boolean): NotificationTemplate {
  return soundsOn ? template : { ...template, sound: false };
}

const skip = (outcome: string, stampThrottle = false): DeliveryDecision => ({ action: 'skip', outcome, stampThrottle });

export function decideNotificationDelivery(i: DeliveryInput): DeliveryDecision {
  const now = i.now.getTime();
  if (i.isAuxWindow) return skip('aux-window');
  if (!i.notificationsEnabled) return skip('notifications-disabled');
  if (!i.ruleEnabled) return skip('flag-disabled');
  if (!i.isDesktopShellHost) return skip('not-desktop-shell');
  if (isWithinQuietHours({ ...i.quietHours, now: i.now })) return skip('quiet-hours');
  if (i.throttleKey && (i.throttleLastAt ?? 0) > 0 && now - (i.throttleLastAt ?? 0) < (i.throttleIntervalMs ?? 600_000)) return skip('throttled');
  if (i.urgency === 'interruptive' && (i.interruptiveCooldownAt ?? 0) > 0 && now - (i.interruptiveCooldownAt ?? 0) < (i.interruptiveCooldownMs ?? 90_000)) {
    return skip('cooldown', true);
  }
  const policy = i.surfacePolicy ?? 'desktop-first';
  if (policy === 'widget-first' || policy === 'widget-only') return { action: 'widget', stampThrottle: true, fallbackToDesktop: policy === 'widget-first' };
  if (policy === 'prefer-in-app-when-frontmost' && i.isAppFrontmost) return { action: 'in-app', outcome: 'in-app-visible', stampThrottle: true };
  return { action: 'desktop', stampThrottle: true };
}
