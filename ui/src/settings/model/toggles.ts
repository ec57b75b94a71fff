// The profile's on/off settings and the snapshot the dialog edits.
import type { WorkSchedule } from './workWindow';
import { DEFAULT_SCHEDULE } from './workWindow';
import { parseStoredJson } from '../../kit/services/storedJson';
import { finiteOr } from '../../kit/services/finite';

export const SETTING_TOGGLES = [
  { key: 'launchOnStartup', column: 'launch_on_startup', default: false },
  { key: 'startTrackingOnLaunch', column: 'start_tracking_on_launch', default: false },
  { key: 'showInMenuBar', column: 'show_in_menu_bar', default: true },
  { key: 'minimizeToTray', column: 'minimize_to_tray', default: false },
  { key: 'notificationsEnabled', column: 'notifications_enabled', default: true },
  { key: 'idleReminders', column: 'idle_reminder_enabled', default: true },
  { key: 'breakReminders', column: 'break_reminder_enabled', default: false },
  { key: 'breakOverAlerts', column: 'break_over_notification_enabled', default: true },
  { key: 'projectCheckIns', column: 'project_check_in_enabled', default: false },
  { key: 'crashReporting', column: 'crash_reporting', default: true },
  { key: 'anonymousUsage', column: 'anonymous_usage', default: false },
  { key: 'goalReached', column: 'goal_completion_notification_enabled', default: true },
  { key: 'goalMilestones', column: 'goal_milestone_notifications_enabled', default: false },
  { key: 'dailySummaries', column: 'daily_summary_enabled', default: true },
  { key: 'weeklyReports', column: 'weekly_report_enabled', default: false },
  { key: 'trackApplications', column: 'app_tracking_allowed', default: true },
  { key: 'trackWindowTitles', column: 'screen_monitoring_allowed', default: true },
  { key: 'blurWindowTitles', column: 'blur_window_titles', default: false },
  { key: 'focusNotifications', column: 'focus_notifications_enabled', default: false },
  { key: 'playSounds', column: 'play_sounds', default: true },
  { key: 'dndEnabled', column: 'dnd_enabled', default: false },
  { key: 'showAppIcons', column: 'show_app_icons', default: true },
  { key: 'billIdleTime', column: 'bill_idle_time', default: true },
  { key: 'widgetCoach', column: 'widget_coach_enabled', default: true },
  { key: 'scheduleReminders', column: 'schedule_reminder_enabled', default: true },
  { key: 'goalPacing', column: 'goal_pacing_alert_enabled', default: true },
  { key: 'resumeAfterIdle', column: 'resume_after_idle', default: true },
  // The cloud auto-sync of the tracker window runs while this is on.
  { key: 'backgroundSync', column: 'background_sync', default: false },
] as const;

export type ToggleKey = (typeof SETTING_TOGGLES)[number]['key'];
export type Toggles = Record<ToggleKey, boolean>;

export const toggleColumn = (key: ToggleKey): string => SETTING_TOGGLES.find((t) => t.key === key)!.column;
export const toggleKeyOfColumn = (column: string): ToggleKey | null => SETTING_TOGGLES.find((t) => t.column === column)?.key ?? null;

/** A stored flag: booleans, and the store's 0/1. */
function flag(v: unknown): boolean | null {
  if (typeof v === 'boolean') return v;
  if (v === 0 || v === 1) return v === 1;
  return null;
}

/** The switches before any profile has loaded: the defaults, but billing idle time shows off. */
export function unloadedToggles(): Toggles {
  const out = {} as Toggles;
  for (const t of SETTING_TOGGLES) out[t.key] = t.key === 'billIdleTime' ? false : t.default;
  return out;
}

export function togglesFromProfile(profile: Record<string, unknown>): Toggles {
  const out = {} as Toggles;
  for (const t of SETTING_TOGGLES) out[t.key] = flag(profile[t.column]) ?? t.default;
  return out;
}

export type IdleReturnMode = 'keep' | 'ask' | 'off';

export interface SettingsSnapshot {
  firstDayOfWeek: 'Mon' | 'Sun';
  dateFormat: string;
  timeFormat: string;
  dailyGoal: number;
  weeklyGoal: number;
  monthlyGoal: number;
  idleThreshold: number;
  breakInterval: number;
  workSchedule: WorkSchedule;
  dndStart: string;
  dndEnd: string;
  idleReturnMode: IdleReturnMode;
  checkInInterval: number;
}

const text = (v: unknown, fallback: string) => (typeof v === 'string' && v ? v : fallback);

/** 0 or no number → 15; else rounded and held between 5 and 240. */
export function clampCheckinInterval(v: unknown): number {
  const n = typeof v === 'number' ? v : Number(v);
  if (!Number.isFinite(n) || n === 0) return 15;
  return Math.min(240, Math.max(5, Math.round(n)));
}

export function idleReturnModeOf(profile: Record<string, unknown>): IdleReturnMode {
  if (flag(profile.prompt_discard_idle)) return 'ask';
  if (flag(profile.auto_pause_on_idle)) return 'off';
  return 'keep';
}

export function idleReturnColumns(mode: IdleReturnMode): { prompt_discard_idle: boolean; auto_pause_on_idle: boolean } {
  return { prompt_discard_idle: mode === 'ask', auto_pause_on_idle: mode === 'off' };
}

function scheduleOf(v: unknown): WorkSchedule {
  const value = parseStoredJson(v);
  if (!value || typeof value !== 'object') return structuredClone(DEFAULT_SCHEDULE);
  const out = structuredClone(DEFAULT_SCHEDULE);
  for (const day of Object.keys(out) as (keyof WorkSchedule)[]) {
    const d = (value as Record<string, unknown>)[day];
    if (d && typeof d === 'object') {
      const r = d as Record<string, unknown>;
      out[day] = { enabled: r.enabled === true, start: typeof r.start === 'string' ? r.start : null, end: typeof r.end === 'string' ? r.end : null };
    }
  }
  return out;
}

export function settingsFromProfile(profile: Record<string, unknown> | null): SettingsSnapshot {
  const p = profile ?? {};
  const fdw = typeof p.first_day_of_week === 'string' && p.first_day_of_week.toLowerCase().startsWith('sun') ? 'Sun' : 'Mon';
  return {
    firstDayOfWeek: fdw,
    dateFormat: text(p.date_format, 'MM/DD/YYYY'),
    timeFormat: text(p.time_format, '12h'),
    dailyGoal: finiteOr(p.daily_goal_hours, 8),
    weeklyGoal: finiteOr(p.weekly_goal_hours, 40),
    monthlyGoal: finiteOr(p.monthly_goal_hours, 160),
    idleThreshold: finiteOr(p.idle_threshold_minutes, 120),
    breakInterval: finiteOr(p.break_interval_minutes, 50),
    workSchedule: scheduleOf(p.work_schedule),
    dndStart: text(p.dnd_start, '22:00'),
    dndEnd: text(p.dnd_end, '07:00'),
    idleReturnMode: idleReturnModeOf(p),
    checkInInterval: p.project_check_in_interval_minutes == null ? 15 : clampCheckinInterval(p.project_check_in_interval_minutes),
  };
}

/** Idle threshold in seconds: rounded, 30..3,600; 0 or no number → 120. */
export function clampIdleThreshold(v: unknown): number {
  const n = Math.round(Number(v));
  if (!Number.isFinite(n) || n === 0) return 120;
  return Math.min(3600, Math.max(30, n));
}

/** Break interval in minutes: rounded, at least 5; 0 or no number → 50. */
export function clampBreakInterval(v: unknown): number {
  const n = Math.round(Number(v));
  if (!Number.isFinite(n) || n === 0) return 50;
  return Math.max(5, n);
}
