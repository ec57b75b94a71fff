// The moment catalogue the widget page and the settings dialog's widget tab
// share: each moment's group, icon, tone, title and the switch that gates it,
// the groups, and the page's sample lines.
import type { Tone } from '../mini/messageLook';
import type { WidgetMoment } from '../../kit/notices/widgetMessages';
import { previewMoment, type SampleContext } from '../moments/previewMoment';

export type MomentGroup = 'today' | 'coming' | 'later';

export type MomentGate =
  | { kind: 'preview' }
  | { kind: 'check-in'; caption: string }
  | { kind: 'profile'; flag: string; caption: string }
  | { kind: 'local'; key: string; caption: string }
  | { kind: 'mute'; caption?: string };

export interface MomentEntry {
  key: WidgetMoment;
  group: MomentGroup;
  icon: string;
  tone: Tone;
  title: string;
  gate: MomentGate;
}

export const SAME_AS_NOTIFICATIONS = 'Same switch as Notifications';
export const COMING_CAPTION = 'A desktop notification today · same switch as Notifications';

const profile = (flag: string, caption = SAME_AS_NOTIFICATIONS): MomentGate => ({ kind: 'profile', flag, caption });
const mute = (caption?: string): MomentGate => (caption ? { kind: 'mute', caption } : { kind: 'mute' });
const entry = (key: WidgetMoment, group: MomentGroup, icon: string, tone: Tone, title: string, gate: MomentGate): MomentEntry => ({ key, group, icon, tone, title, gate });

export const MOMENT_CATALOGUE: readonly MomentEntry[] = [
  entry('check-in', 'today', 'message-circle', 'focus', 'Check-in', { kind: 'check-in', caption: SAME_AS_NOTIFICATIONS }),
  entry('idle-return-offer', 'today', 'clock', 'idle', 'Back from away', mute('The popup still asks')),
  entry('app-suggest', 'today', 'app-window', 'accent', 'App suggestion', { kind: 'local', key: 'app-suggestions-enabled', caption: 'Same switch as Tracking' }),
  entry('idle', 'today', 'hourglass', 'idle', 'Idle', profile('idle_reminder_enabled')),
  entry('break-over', 'today', 'coffee', 'break', 'Break over', profile('break_over_notification_enabled')),
  entry('autostart-lit', 'today', 'zap', 'accent', 'Lit by Autopilot', mute()),
  entry('session-hour', 'today', 'timer', 'focus', 'Hour mark', mute()),
  entry('break-started', 'today', 'coffee', 'break', 'Break started', mute()),
  entry('break-left', 'today', 'alarm-clock', 'break', 'Break almost over', mute()),
  entry('goal-halfway', 'today', 'target', 'productive', 'Halfway there', profile('goal_milestone_notifications_enabled')),
  entry('goal-reached', 'today', 'circle-check-big', 'productive', 'Goal reached', profile('goal_completion_notification_enabled')),
  entry('goal-exceeded', 'today', 'flag', 'productive', 'Past the goal', profile('goal_milestone_notifications_enabled')),
  entry('pacing-behind', 'today', 'gauge', 'accent', 'Behind pace', profile('goal_pacing_alert_enabled')),
  entry('schedule-not-tracking', 'today', 'sunrise', 'accent', 'Workday started', profile('schedule_reminder_enabled')),
  entry('not-tracking', 'today', 'play', 'accent', 'Not tracking', mute('Inside your work hours, at most every 30 minutes')),
  entry('reset', 'coming', 'coffee', 'break', 'Time for a reset', profile('break_reminder_enabled', COMING_CAPTION)),
  entry('block-done', 'coming', 'circle-check', 'focus', 'Focus block done', profile('focus_notifications_enabled', COMING_CAPTION)),
  entry('end-of-day', 'coming', 'sunset', 'accent', 'End of day', profile('daily_summary_enabled', COMING_CAPTION)),
  entry('week', 'coming', 'calendar-days', 'focus', 'Your week', profile('weekly_report_enabled', COMING_CAPTION)),
  entry('block-start', 'later', 'calendar-clock', 'focus', 'A planned block starts', { kind: 'preview' }),
  entry('block-over', 'later', 'arrow-left-right', 'accent', 'Block over, next one', { kind: 'preview' }),
  entry('estimate', 'later', 'hourglass', 'idle', 'Past the estimate', { kind: 'preview' }),
  entry('meeting', 'later', 'video', 'focus', 'A meeting starts', { kind: 'preview' }),
];

export const MOMENT_GROUPS: readonly { key: MomentGroup; title: string; hint: string }[] = [
  { key: 'today', title: 'On the candle now', hint: 'The candle’s own lines, word for word.' },
  { key: 'coming', title: 'Coming', hint: 'Desktop notifications today. Each is on its way to the candle.' },
  { key: 'later', title: 'Later', hint: 'Once you plan your day on the Calendar.' },
];

/** A group's moments in catalogue order; meetings are not offered. */
export const groupMoments = (group: MomentGroup): MomentEntry[] => MOMENT_CATALOGUE.filter((m) => m.group === group && m.key !== 'meeting');

export const isLiveGroup = (group: MomentGroup) => group !== 'later';

/** The line a moment says in this context; empty when it cannot be made. */
export function sampleLine(key: WidgetMoment, ctx: SampleContext): string {
  try {
    return previewMoment(key, ctx).text;
  } catch {
    return '';
  }
}
