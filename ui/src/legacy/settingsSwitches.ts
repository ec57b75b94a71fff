// The settings page's switches: the profile column each one writes and the
// value it shows when the profile has none.
export interface SettingSwitch {
  label: string;
  column: string;
  absent: boolean;
  section: 'Account' | 'Tracking & Focus' | 'Apps & Privacy' | 'Notifications';
}

const s = (label: string, column: string, absent: boolean, section: SettingSwitch['section']): SettingSwitch => ({ label, column, absent, section });

export const SETTING_SWITCHES: readonly SettingSwitch[] = [
  s('Launch on startup', 'launch_on_startup', false, 'Account'),
  s('Start tracking on launch', 'start_tracking_on_launch', false, 'Account'),
  s('Show in menu bar', 'show_in_menu_bar', true, 'Account'),
  s('Minimize to tray', 'minimize_to_tray', false, 'Account'),
  s('Count idle time as billable', 'bill_idle_time', true, 'Tracking & Focus'),
  s('Keep tracking after discarding', 'resume_after_idle', true, 'Tracking & Focus'),
  s('Monitor active applications', 'app_tracking_allowed', true, 'Apps & Privacy'),
  s('Detect idle time', 'idle_reminder_enabled', true, 'Apps & Privacy'),
  s('Read window titles', 'screen_monitoring_allowed', true, 'Apps & Privacy'),
  s('Crash reports', 'crash_reporting', true, 'Apps & Privacy'),
  s('Share anonymous usage', 'anonymous_usage', false, 'Apps & Privacy'),
  s('Blur window titles', 'blur_window_titles', false, 'Apps & Privacy'),
  s('Show app icons', 'show_app_icons', true, 'Apps & Privacy'),
  s('Enable desktop notifications', 'notifications_enabled', true, 'Notifications'),
  s('Let the candle speak first', 'widget_coach_enabled', true, 'Notifications'),
  s('Idle reminders', 'idle_reminder_enabled', true, 'Notifications'),
  s('Long-session break nudges', 'break_reminder_enabled', false, 'Notifications'),
  s('Break over alerts', 'break_over_notification_enabled', true, 'Notifications'),
  s('Focus session alerts', 'focus_notifications_enabled', false, 'Notifications'),
  s('Workday started, not tracking', 'schedule_reminder_enabled', true, 'Notifications'),
  s('Behind pace today', 'goal_pacing_alert_enabled', true, 'Notifications'),
  s('Goal reached alert', 'goal_completion_notification_enabled', true, 'Notifications'),
  s('Extra goal milestones', 'goal_milestone_notifications_enabled', false, 'Notifications'),
  s('Daily summary', 'daily_summary_enabled', true, 'Notifications'),
  s('Weekly report', 'weekly_report_enabled', false, 'Notifications'),
  s('Play notification sounds', 'play_sounds', true, 'Notifications'),
  s('Enable Do Not Disturb', 'dnd_enabled', false, 'Notifications'),
];

export function switchValue(profile: Record<string, unknown> | null, sw: SettingSwitch): boolean {
  const v = profile?.[sw.column];
  return v === null || v === undefined ? sw.absent : Boolean(v);
}

/** Every notification switch but the master one is off-limits while desktop notifications are off. */
export const switchDisabled = (profile: Record<string, unknown> | null, sw: SettingSwitch) =>
  sw.section === 'Notifications' && sw.column !== 'notifications_enabled' && !switchValue(profile, SETTING_SWITCHES.find((x) => x.column === 'notifications_enabled')!);
