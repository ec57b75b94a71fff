// The widget message record, its priorities and lifetimes, the moment ids that
// select a message's look, and what a sender hands over and hears back: the
// protocol the tracker window's rules and the widget share.

export const WIDGET_PRIORITIES = {
  'idle-return': 1,
  'check-in': 2,
  autostart: 3,
  'app-suggest': 4,
  coach: 5,
} as const;

export type WidgetPriority = keyof typeof WIDGET_PRIORITIES;

export const WIDGET_DEFAULT_TTL_MS: Record<WidgetPriority, number> = {
  'idle-return': 300_000,
  'check-in': 120_000,
  autostart: 8_000,
  'app-suggest': 45_000,
  coach: 8_000,
};

export const WIDGET_MOMENTS = [
  'check-in', 'idle-return-offer', 'app-suggest', 'idle', 'break-over', 'autostart-lit', 'session-hour',
  'break-started', 'break-left', 'goal-halfway', 'goal-reached', 'goal-exceeded', 'pacing-behind',
  'schedule-not-tracking', 'not-tracking', 'working-glance', 'reset', 'block-done', 'end-of-day', 'week',
  'block-start', 'block-over', 'estimate', 'meeting',
] as const;

export type WidgetMoment = (typeof WIDGET_MOMENTS)[number];

export const isWidgetMoment = (key: unknown): key is WidgetMoment =>
  typeof key === 'string' && (WIDGET_MOMENTS as readonly string[]).includes(key);

/** The moment a rule's line takes when its payload names none. */
export const RULE_MOMENTS: Record<string, WidgetMoment> = {
  'project-checkin': 'check-in',
  'idle-threshold': 'idle',
  'idle-extended-15': 'idle',
  'idle-extended-30': 'idle',
  'goal-halfway': 'goal-halfway',
  'goal-achieved': 'goal-reached',
  'goal-exceeded': 'goal-exceeded',
  'break-ending': 'break-over',
  'schedule-not-tracking': 'schedule-not-tracking',
  'goal-pacing-behind': 'pacing-behind',
  'not-tracking-nudge': 'not-tracking',
  'coach-session-hour': 'session-hour',
  'coach-break-left': 'break-left',
  'coach-break-started': 'break-started',
};

export interface WidgetAction {
  id: string;
  label: string;
  tone?: 'primary';
}

export interface WidgetCheckIn {
  sinceMs: number;
  entryId: string | null;
  projectId: string | null;
}

export interface WidgetWeek {
  seconds: number[];
  today: number;
  letters: string;
}

export interface WidgetMessage {
  id: string;
  priority: WidgetPriority;
  text: string;
  actions: WidgetAction[];
  ttlMs: number;
  moment?: WidgetMoment;
  checkIn?: WidgetCheckIn;
  preview?: true;
  week?: WidgetWeek;
  deadlineAt?: number;
}

export type WidgetDisposition = 'shown' | 'dropped-stale' | 'dropped-busy' | 'dropped-hidden';

export interface WidgetAck {
  id: string;
  disposition: WidgetDisposition;
}

/** What came of a send: shown, or dropped (with the widget's reason, or none when it never answered). */
export interface SendResult {
  delivered: boolean;
  ack: WidgetAck | null;
  id: string;
}

/** A message as a sender hands it over: the bridge gives it an id when it has none, and its deadline. */
export type OutgoingMessage = Omit<WidgetMessage, 'id' | 'deadlineAt'> & { id?: string };

/** What the sender hears of its message later: an action pressed, or the lifetime ended. */
export interface WidgetHandlers {
  onAction?: (actionId: string) => void;
  onExpire?: () => void;
}

/** How long the sender waits for an acknowledgement. */
export const WIDGET_ACK_WAIT_MS = 2_000;
/** The widget refuses a message this long after it was sent. */
export const WIDGET_DEADLINE_MS = WIDGET_ACK_WAIT_MS - 250;

export const rankOf = (priority: unknown): number =>
  typeof priority === 'string' && priority in WIDGET_PRIORITIES ? WIDGET_PRIORITIES[priority as WidgetPriority] : 99;

const BASE36 = '0123456789abcdefghijklmnopqrstuvwxyz';

/** A random UUID, else "wm-" + epoch ms + "-" + 8 random base-36 characters. */
export function newMessageId(now: number, random: () => number = Math.random): string {
  if (typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  let tail = '';
  for (let i = 0; i < 8; i++) tail += BASE36[Math.floor(random() * 36) % 36];
  return `wm-${now}-${tail}`;
}

/** Widget events. */
export const WIDGET_EVENTS = {
  message: 'widget:message',
  ack: 'widget:message-ack',
  cancel: 'widget:message-cancel',
  expired: 'widget:message-expired',
  action: 'widget:action',
  alive: 'widget:alive',
  cursor: 'widget:cursor',
  moving: 'widget:moving',
  request: 'widget:request',
  hidden: 'widget:hidden',
  shown: 'widget:shown',
  prefsChanged: 'widget:prefs-changed',
  tryMoment: 'widget:try-moment',
  tryMomentResult: 'widget:try-moment-result',
} as const;
