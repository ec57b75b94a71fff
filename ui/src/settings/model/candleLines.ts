// The lines the candle can say, as the Widget tab lists them: their group,
// the switch each one rides on, the captions, and the Try it link's state.
import { messageLook } from '../../widget/mini/messageLook';
import type { WidgetMoment } from '../../widget/protocol/messages';
import { toggleKeyOfColumn, type ToggleKey, type Toggles } from './toggles';

export type LineGroup = 'today' | 'coming' | 'later';

export type LineGate =
  | { kind: 'check-in'; caption: string }
  | { kind: 'profile'; column: string; caption?: string }
  | { kind: 'local'; key: 'app-suggestions-enabled'; caption: string }
  | { kind: 'mute'; caption?: string }
  | { kind: 'preview' };

export interface CandleLine {
  key: WidgetMoment;
  group: LineGroup;
  title: string;
  gate: LineGate;
  tag?: string;
}

export const LINE_GROUPS: readonly { key: LineGroup; title: string; hint: string }[] = [
  { key: 'today', title: 'On the candle now', hint: 'The candle’s own lines, word for word.' },
  { key: 'coming', title: 'Coming', hint: 'Desktop notifications today. Each is on its way to the candle.' },
  { key: 'later', title: 'Later', hint: 'Once you plan your day on the Calendar.' },
];

const profile = (column: string): LineGate => ({ kind: 'profile', column });
const mute = (caption?: string): LineGate => ({ kind: 'mute', caption });

export const CANDLE_LINES: readonly CandleLine[] = [
  { key: 'check-in', group: 'today', title: 'Check-in', gate: { kind: 'check-in', caption: 'Same switch as Notifications' } },
  { key: 'idle-return-offer', group: 'today', title: 'Back from away', gate: mute('The popup still asks') },
  { key: 'app-suggest', group: 'today', title: 'App suggestion', gate: { kind: 'local', key: 'app-suggestions-enabled', caption: 'Same switch as Tracking' } },
  { key: 'idle', group: 'today', title: 'Idle', gate: profile('idle_reminder_enabled') },
  { key: 'break-over', group: 'today', title: 'Break over', gate: profile('break_over_notification_enabled') },
  { key: 'autostart-lit', group: 'today', title: 'Lit by Autopilot', gate: mute() },
  { key: 'session-hour', group: 'today', title: 'Hour mark', gate: mute() },
  { key: 'break-started', group: 'today', title: 'Break started', gate: mute() },
  { key: 'break-left', group: 'today', title: 'Break almost over', gate: mute() },
  { key: 'goal-halfway', group: 'today', title: 'Halfway there', gate: profile('goal_milestone_notifications_enabled') },
  { key: 'goal-reached', group: 'today', title: 'Goal reached', gate: profile('goal_completion_notification_enabled') },
  { key: 'goal-exceeded', group: 'today', title: 'Past the goal', gate: profile('goal_milestone_notifications_enabled') },
  { key: 'pacing-behind', group: 'today', title: 'Behind pace', gate: profile('goal_pacing_alert_enabled') },
  { key: 'schedule-not-tracking', group: 'today', title: 'Workday started', gate: profile('schedule_reminder_enabled') },
  { key: 'not-tracking', group: 'today', title: 'Not tracking', gate: mute('Inside your work hours, at most every 30 minutes') },
  { key: 'reset', group: 'coming', title: 'Time for a reset', gate: profile('break_reminder_enabled') },
  { key: 'block-done', group: 'coming', title: 'Focus block done', gate: profile('focus_notifications_enabled') },
  { key: 'end-of-day', group: 'coming', title: 'End of day', gate: profile('daily_summary_enabled') },
  { key: 'week', group: 'coming', title: 'Your week', gate: profile('weekly_report_enabled') },
  { key: 'block-start', group: 'later', title: 'A planned block starts', gate: { kind: 'preview' } },
  { key: 'block-over', group: 'later', title: 'Block over, next one', gate: { kind: 'preview' } },
  { key: 'estimate', group: 'later', title: 'Past the estimate', gate: { kind: 'preview' } },
  { key: 'meeting', group: 'later', title: 'A meeting starts', gate: { kind: 'preview' } },
];

/** The lines a group lists; meetings are not offered. */
export const linesOf = (group: LineGroup) => CANDLE_LINES.filter((l) => l.group === group && l.key !== 'meeting');

export const hasTryIt = (line: CandleLine) => line.group !== 'later';

/** The caption under a line's title: its gate's own, else the profile switch's shared one. */
export function lineCaption(line: CandleLine): string | undefined {
  const g = line.gate;
  if (g.kind === 'check-in' || g.kind === 'local' || g.kind === 'mute') return g.caption;
  if (g.kind !== 'profile') return undefined;
  if (g.caption) return g.caption;
  return line.group === 'coming' ? 'A desktop notification today · same switch as Notifications' : 'Same switch as Notifications';
}

/** The icon name of a line, from the widget's own look of its moment. */
export const lineIcon = (key: WidgetMoment) => messageLook({ moment: key, actions: [{ id: 'look', label: '' }], text: '' }, false).icon;

export interface LineSwitchState {
  toggles: Toggles;
  checkInOn: boolean;
  appSuggestions: boolean;
  mutedMoments: readonly string[];
}

export type LineSwitch =
  | { kind: 'none' }
  | { kind: 'check-in'; on: boolean; disabled: boolean }
  | { kind: 'profile'; key: ToggleKey; on: boolean; disabled: boolean }
  | { kind: 'local'; on: boolean; disabled: boolean }
  | { kind: 'mute'; on: boolean; disabled: boolean };

/** Which switch a line shows and whether it can be used; every one is off-limits while notifications are off. */
export function lineSwitch(line: CandleLine, s: LineSwitchState): LineSwitch {
  const off = !s.toggles.notificationsEnabled;
  const g = line.gate;
  switch (g.kind) {
    case 'check-in':
      return { kind: 'check-in', on: s.checkInOn, disabled: off };
    case 'profile': {
      const key = toggleKeyOfColumn(g.column);
      return key ? { kind: 'profile', key, on: s.toggles[key], disabled: off } : { kind: 'none' };
    }
    case 'local':
      return { kind: 'local', on: s.appSuggestions, disabled: off || !s.toggles.trackApplications };
    case 'mute':
      return { kind: 'mute', on: !s.mutedMoments.includes(line.key), disabled: off };
    case 'preview':
      return { kind: 'none' };
  }
}

/** The muted list after a mute switch flips to `on`. */
export function nextMuted(muted: readonly string[], key: string, on: boolean): string[] {
  const rest = muted.filter((k) => k !== key);
  return on ? rest : [...rest, key];
}

export function momentsCaption(notificationsOn: boolean, speakFirst: boolean): string {
  if (!notificationsOn) return 'Notifications are off, so the candle keeps quiet. Turn them on in Notifications.';
  return speakFirst ? 'Each line on or off. Try it makes the candle say it on your desktop.' : 'Speak first is off: most of these arrive as desktop notifications instead.';
}

/** Whether Try it can run, and its tooltip. */
export function tryItState(notificationsOn: boolean, widgetShown: boolean): { disabled: boolean; title: string } {
  if (!notificationsOn) return { disabled: true, title: 'Notifications are off' };
  if (!widgetShown) return { disabled: true, title: 'Show the widget first' };
  return { disabled: false, title: 'Make the candle say it now' };
}
