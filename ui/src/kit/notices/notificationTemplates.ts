// The texts of rule notifications, one function per template.
import type { NotificationType } from '../shell/commands';

export type { NotificationType };

export interface NotificationTemplate {
  title: string;
  message: string;
  type: NotificationType;
  /** Absent means the system's default sound. */
  sound?: boolean;
  actions?: { id: string; label: string }[];
}

export function pluralize(n: number, word: string): string {
  return `${n} ${word}${n === 1 ? '' : 's'}`;
}

export function formatDurationWords(seconds: number): string {
  if (seconds < 120) return pluralize(Math.max(0, Math.floor(seconds + 0.5)), 'second');
  return pluralize(Math.floor(seconds / 60), 'minute');
}

const startBreak = { id: 'idle-start-break', label: 'Start break' };

export const NotificationTemplates = {
  IDLE_THRESHOLD_HIT: (idleSeconds: number): NotificationTemplate => ({
    title: 'Still there?', message: `No activity for ${formatDurationWords(idleSeconds)}.`, type: 'warning', sound: true, actions: [startBreak],
  }),
  EXTENDED_IDLE: (idleSeconds: number): NotificationTemplate => ({
    title: 'Away for a while', message: `No activity for ${pluralize(Math.floor(idleSeconds / 60), 'minute')}.`, type: 'info', sound: true, actions: [startBreak],
  }),
  BREAK_ENDING: (): NotificationTemplate => ({
    title: "Break's over", message: "Back to it when you're ready.", type: 'success', sound: true,
    actions: [{ id: 'break-extend', label: 'Extend 10 min' }, { id: 'break-continue', label: 'Continue' }],
  }),
  BREAK_REMINDER: (minutes: number): NotificationTemplate => ({
    title: 'Time for a break?', message: `${pluralize(minutes, 'minute')} in this session. A short reset helps.`, type: 'info', sound: true,
    actions: [startBreak, { id: 'break-keep-working', label: 'Keep going' }],
  }),
  FOCUS_SESSION_START: (minutes: number): NotificationTemplate => ({
    title: 'Focus session started', message: `${pluralize(minutes, 'minute')}. One thing at a time.`, type: 'info', sound: true,
  }),
  FOCUS_SESSION_COMPLETE: (): NotificationTemplate => ({
    title: 'Focus session complete', message: 'A full session, start to finish.', type: 'success', sound: true,
  }),
  DAILY_GOAL_50_PERCENT: (): NotificationTemplate => ({
    title: 'Halfway there', message: "Half of today's goal is done.", type: 'success', sound: false,
  }),
  DAILY_GOAL_ACHIEVED: (): NotificationTemplate => ({
    title: 'Daily goal reached', message: "That's today's goal. Well done.", type: 'success', sound: true,
  }),
  DAILY_GOAL_EXCEEDED: (percentOver: number): NotificationTemplate => ({
    title: 'Past your goal', message: `${percentOver}% over today's goal. Leave some for tomorrow.`, type: 'success', sound: true,
  }),
  SCHEDULE_NOT_TRACKING: (): NotificationTemplate => ({
    title: "Candle's still unlit", message: "Your workday started. Light it when you're ready.", type: 'info', sound: false,
  }),
  GOAL_PACING_BEHIND: (): NotificationTemplate => ({
    title: 'Pacing check', message: 'A bit behind today. No rush.', type: 'info', sound: false,
  }),
  DAILY_SUMMARY: (tracked: string, productivePercent: number, goalPercent: number | null): NotificationTemplate => ({
    title: 'Your day',
    message: goalPercent === null
      ? `${tracked} tracked · ${productivePercent}% productive.`
      : `${tracked} tracked · ${productivePercent}% productive · ${goalPercent}% of your goal.`,
    type: 'info', sound: false,
  }),
  WEEKLY_REPORT: (tracked: string, days: number, goalPercent: number | null): NotificationTemplate => ({
    title: 'Your week',
    message: goalPercent === null
      ? `${tracked} across ${pluralize(days, 'day')} this week.`
      : `${tracked} across ${pluralize(days, 'day')} · ${goalPercent}% of your weekly goal.`,
    type: 'info', sound: false,
  }),
};
