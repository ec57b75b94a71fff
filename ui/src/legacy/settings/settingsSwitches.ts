// The settings page's switches: the profile setting each one writes, in the
// section it sits in. Their values and defaults are the settings model's.
import { toggleKeyOfColumn, type ToggleKey } from '../../settings/settingsModel';

export interface SettingSwitch {
  label: string;
  key: ToggleKey;
  section: 'Account' | 'Tracking & Focus' | 'Apps & Privacy' | 'Notifications';
}

const s = (label: string, column: string, section: SettingSwitch['section']): SettingSwitch => ({ label, key: toggleKeyOfColumn(column)!, section });

export const SETTING_SWITCHES: readonly SettingSwitch[] = [
  s('Launch on startup', 'launch_on_startup', 'Account'),
  s('Start tracking on launch', 'start_tracking_on_launch', 'Account'),
  s('Show in menu bar', 'show_in_menu_bar', 'Account'),
  s('Minimize to tray', 'minimize_to_tray', 'Account'),
  s('Count idle time as billable', 'bill_idle_time', 'Tracking & Focus'),
  s('Monitor active applications', 'app_tracking_allowed', 'Apps & Privacy'),
  s('Detect idle time', 'idle_reminder_enabled', 'Apps & Privacy'),
  s('Read window titles', 'screen_monitoring_allowed', 'Apps & Privacy'),
  s('Crash reports', 'crash_reporting', 'Apps & Privacy'),
  s('Share anonymous usage', 'anonymous_usage', 'Apps & Privacy'),
  s('Blur window titles', 'blur_window_titles', 'Apps & Privacy'),
  s('Show app icons', 'show_app_icons', 'Apps & Privacy'),
  s('Enable desktop notifications', 'notifications_enabled', 'Notifications'),
  s('Let the candle speak first', 'widget_coach_enabled', 'Notifications'),
  s('Idle reminders', 'idle_reminder_enabled', 'Notifications'),
  s('Long-session break nudges', 'break_reminder_enabled', 'Notifications'),
  s('Break over alerts', 'break_over_notification_enabled', 'Notifications'),
  s('Project check-ins', 'project_check_in_enabled', 'Notifications'),
  s('Focus session alerts', 'focus_notifications_enabled', 'Notifications'),
  s('Workday started, not tracking', 'schedule_reminder_enabled', 'Notifications'),
  s('Behind pace today', 'goal_pacing_alert_enabled', 'Notifications'),
  s('Goal reached alert', 'goal_completion_notification_enabled', 'Notifications'),
  s('Extra goal milestones', 'goal_milestone_notifications_enabled', 'Notifications'),
  s('Daily summary', 'daily_summary_enabled', 'Notifications'),
  s('Weekly report', 'weekly_report_enabled', 'Notifications'),
  s('Play notification sounds', 'play_sounds', 'Notifications'),
  s('Enable Do Not Disturb', 'dnd_enabled', 'Notifications'),
];

/** Every notification switch but the master one is off-limits while desktop notifications are off. */
export const switchDisabled = (toggles: Readonly<Record<ToggleKey, boolean>>, sw: SettingSwitch) => sw.section === 'Notifications' && sw.key !== 'notificationsEnabled' && !toggles.notificationsEnabled;
