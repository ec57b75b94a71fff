// Loading the active local profile for the signed-in account, with bounded
// retries: the profile may lag the account for a moment after a link, and its
// database may be reopening (a read then throws).
import { errorMessage } from '../services/errorMessage';

export type UserProfile = Record<string, unknown> & {
  id: string;
  auth_user_id?: string | null;
  theme?: string | null;
};

export const MISMATCH_TEXT = 'Active local profile does not match the signed-in Supabase account.';
export const MISSING_TEXT = 'No active local profile is available for the signed-in Supabase account.';

export const LOAD_ATTEMPTS = 4;
export const LOAD_WAIT_STEP_MS = 120;
/** A persisting mismatch is loaded again after these waits, then kept for the recovery. */
export const MISMATCH_RETRY_DELAYS_MS = [2_000, 5_000] as const;

export type LoadResult = { user: UserProfile | null } | { error: string };


/**
 *   attempt 1..4: read; the expected account's profile ends it; a miss or a
 *                 throw waits 120 ms × attempt
 *   attempt 5:    read once more; a miss is the mismatch (or missing) error
 */
export async function loadProfileFor(read: () => Promise<UserProfile | null>, expected: string | null, sleep: (ms: number) => Promise<void>): Promise<LoadResult> {
  for (let attempt = 1; attempt <= LOAD_ATTEMPTS; attempt++) {
    try {
      const user = await read();
      if (expected === null || user?.auth_user_id === expected) return { user: user ?? null };
    } catch {
      // A read that throws (the profile database reopening) is tried again.
    }
    await sleep(LOAD_WAIT_STEP_MS * attempt);
  }
  try {
    const user = await read();
    if (expected !== null) {
      if (!user) return { error: MISSING_TEXT };
      if (user.auth_user_id !== expected) return { error: MISMATCH_TEXT };
    }
    return { user: user ?? null };
  } catch (err) {
    return { error: errorMessage(err) };
  }
}

/**
 * The account a refresh expects: the one given (null included: no check);
 * else the hosted client's current session, which may already hold an
 * account the provider has not heard of yet; else the provider's session.
 */
export function refreshExpectation(given: string | null | undefined, clientSessionUserId: string | null, sessionUserId: string | null): string | null {
  if (given !== undefined) return given;
  return clientSessionUserId ?? sessionUserId;
}

/** The wait before the next mismatch reload, or null once the retries are spent. */
export const mismatchRetryDelay = (retriesDone: number): number | null => MISMATCH_RETRY_DELAYS_MS[retriesDone] ?? null;

/** Whether a signed-in screen must still wait for the right profile. */
export function exposedLoading(s: { internal: boolean; authLoading: boolean; sessionUserId: string | null; error: string | null; user: UserProfile | null }): boolean {
  if (s.internal || s.authLoading) return true;
  if (!s.sessionUserId || s.error !== null) return false;
  return !s.user || s.user.auth_user_id !== s.sessionUserId;
}

export const UPDATE_FIELDS = [
  'display_name', 'email', 'avatar_url', 'work_schedule', 'timezone', 'daily_goal_hours', 'notifications_enabled', 'idle_reminder_enabled',
  'idle_threshold_minutes', 'break_reminder_enabled', 'break_interval_minutes', 'break_over_notification_enabled', 'screen_monitoring_allowed',
  'app_tracking_allowed', 'data_retention_days', 'language', 'first_day_of_week', 'date_format', 'time_format', 'theme', 'accent_color',
  'weekly_goal_hours', 'monthly_goal_hours', 'auto_pause_on_idle', 'prompt_discard_idle', 'resume_after_idle', 'blur_window_titles', 'track_breaks',
  'prompt_break_notes', 'two_factor_enabled', 'auto_start_next_session', 'focus_notifications_enabled', 'project_check_in_enabled',
  'widget_coach_enabled', 'schedule_reminder_enabled', 'goal_pacing_alert_enabled', 'project_check_in_interval_minutes', 'play_sounds',
  'dnd_enabled', 'dnd_start', 'dnd_end', 'goal_completion_notification_enabled', 'goal_milestone_notifications_enabled', 'daily_summary_enabled',
  'weekly_report_enabled', 'bill_idle_time', 'show_app_icons', 'anonymous_usage', 'crash_reporting', 'background_sync', 'insights_enabled',
  'insights_allow_window_titles', 'tracking_interval_seconds', 'default_template_id', 'focus_duration_minutes', 'default_hourly_rate', 'currency',
  'rounding_rule', 'launch_on_startup', 'start_tracking_on_launch', 'show_in_menu_bar', 'minimize_to_tray', 'break_threshold_minutes',
  'candle_global_combined_offset', 'candle_global_wick_offset', 'candle_global_flame_offset',
] as const;

/** The partial request: known fields in order; `email` and `avatar_url` only when non-empty. */
export function buildUpdateRequest(patch: Record<string, unknown>): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const f of UPDATE_FIELDS) {
    if (!(f in patch) || patch[f] === undefined) continue;
    if ((f === 'email' || f === 'avatar_url') && !patch[f]) continue;
    out[f] = patch[f];
  }
  return out;
}
