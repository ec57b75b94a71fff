-- Leaves a valid identity in every database: a surviving "local-user" profile, or an
-- identity row naming it or naming nothing, is repaired.
DROP TABLE IF EXISTS temp._canonical_repair_target;
DROP TABLE IF EXISTS temp._canonical_repair_copy;
CREATE TEMP TABLE _canonical_repair_target (profile_id TEXT);
CREATE TEMP TABLE _canonical_repair_copy (new_id TEXT, email TEXT);
INSERT INTO _canonical_repair_target (profile_id)
SELECT ci.profile_id FROM canonical_identity ci JOIN user_profile u ON u.id = ci.profile_id
WHERE ci.id = 1 AND ci.profile_id <> 'local-user';
INSERT INTO _canonical_repair_target (profile_id)
SELECT id FROM user_profile
WHERE id <> 'local-user' AND NOT EXISTS (SELECT 1 FROM _canonical_repair_target)
ORDER BY created_at LIMIT 1;
INSERT INTO _canonical_repair_copy (new_id, email)
SELECT lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6))), email FROM user_profile
WHERE id = 'local-user' AND NOT EXISTS (SELECT 1 FROM _canonical_repair_target);
INSERT INTO user_profile (id, display_name, email, avatar_url, onboarding_completed, onboarding_step, work_schedule, timezone, daily_goal_hours, notifications_enabled, idle_reminder_enabled, idle_threshold_minutes, break_reminder_enabled, break_interval_minutes, screen_monitoring_allowed, app_tracking_allowed, data_retention_days, created_at, updated_at, synced, sync_version, auth_user_id, language, first_day_of_week, date_format, time_format, theme, accent_color, weekly_goal_hours, monthly_goal_hours, auto_pause_on_idle, prompt_discard_idle, resume_after_idle, blur_window_titles, track_breaks, prompt_break_notes, two_factor_enabled, auto_start_next_session, focus_notifications_enabled, play_sounds, dnd_enabled, dnd_start, dnd_end, daily_summary_enabled, weekly_report_enabled, bill_idle_time, show_app_icons, anonymous_usage, crash_reporting, background_sync, tracking_interval_seconds, default_template_id, focus_duration_minutes, default_hourly_rate, currency, rounding_rule, launch_on_startup, start_tracking_on_launch, show_in_menu_bar, minimize_to_tray, break_threshold_minutes, insights_enabled, insights_allow_window_titles, candle_global_combined_offset, candle_global_wick_offset, candle_global_flame_offset, break_over_notification_enabled, project_check_in_enabled, goal_completion_notification_enabled, goal_milestone_notifications_enabled)
SELECT c.new_id, u.display_name, NULL, u.avatar_url, u.onboarding_completed, u.onboarding_step, u.work_schedule, u.timezone, u.daily_goal_hours, u.notifications_enabled, u.idle_reminder_enabled, u.idle_threshold_minutes, u.break_reminder_enabled, u.break_interval_minutes, u.screen_monitoring_allowed, u.app_tracking_allowed, u.data_retention_days, u.created_at, datetime('now'), u.synced, u.sync_version, u.auth_user_id, u.language, u.first_day_of_week, u.date_format, u.time_format, u.theme, u.accent_color, u.weekly_goal_hours, u.monthly_goal_hours, u.auto_pause_on_idle, u.prompt_discard_idle, u.resume_after_idle, u.blur_window_titles, u.track_breaks, u.prompt_break_notes, u.two_factor_enabled, u.auto_start_next_session, u.focus_notifications_enabled, u.play_sounds, u.dnd_enabled, u.dnd_start, u.dnd_end, u.daily_summary_enabled, u.weekly_report_enabled, u.bill_idle_time, u.show_app_icons, u.anonymous_usage, u.crash_reporting, u.background_sync, u.tracking_interval_seconds, u.default_template_id, u.focus_duration_minutes, u.default_hourly_rate, u.currency, u.rounding_rule, u.launch_on_startup, u.start_tracking_on_launch, u.show_in_menu_bar, u.minimize_to_tray, u.break_threshold_minutes, u.insights_enabled, u.insights_allow_window_titles, u.candle_global_combined_offset, u.candle_global_wick_offset, u.candle_global_flame_offset, u.break_over_notification_enabled, u.project_check_in_enabled, u.goal_completion_notification_enabled, u.goal_milestone_notifications_enabled
FROM user_profile u JOIN _canonical_repair_copy c ON u.id = 'local-user';
INSERT INTO user_profile (id, display_name, work_schedule, timezone, created_at, updated_at, data_retention_days)
SELECT lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6))), 'Local User', '{}', 'UTC', datetime('now'), datetime('now'), 90
WHERE NOT EXISTS (SELECT 1 FROM _canonical_repair_target) AND NOT EXISTS (SELECT 1 FROM user_profile WHERE id <> 'local-user');
INSERT INTO _canonical_repair_target (profile_id)
SELECT id FROM user_profile
WHERE id <> 'local-user' AND NOT EXISTS (SELECT 1 FROM _canonical_repair_target)
ORDER BY updated_at DESC LIMIT 1;
INSERT INTO canonical_identity (id, profile_id, device_id, auth_user_id, created_at, updated_at)
SELECT 1, t.profile_id, lower(hex(randomblob(8))) || '-' || lower(hex(randomblob(8))),
       (SELECT auth_user_id FROM user_profile WHERE id = t.profile_id), datetime('now'), datetime('now')
FROM _canonical_repair_target t
WHERE NOT EXISTS (SELECT 1 FROM canonical_identity WHERE id = 1);
UPDATE canonical_identity
SET profile_id = (SELECT profile_id FROM _canonical_repair_target),
    auth_user_id = (SELECT auth_user_id FROM user_profile WHERE id = (SELECT profile_id FROM _canonical_repair_target)),
    updated_at = datetime('now')
WHERE id = 1
  AND (profile_id = 'local-user' OR NOT EXISTS (SELECT 1 FROM user_profile WHERE id = canonical_identity.profile_id));
DELETE FROM app_category_map WHERE user_id = 'local-user'
  AND app_name IN (SELECT app_name FROM app_category_map WHERE user_id = (SELECT profile_id FROM _canonical_repair_target));
DELETE FROM app_icons WHERE user_id = 'local-user'
  AND app_name IN (SELECT app_name FROM app_icons WHERE user_id = (SELECT profile_id FROM _canonical_repair_target));
DELETE FROM onboarding_responses_local WHERE user_id = 'local-user'
  AND EXISTS (SELECT 1 FROM onboarding_responses_local o WHERE o.user_id = (SELECT profile_id FROM _canonical_repair_target)
              AND o.question_key = onboarding_responses_local.question_key
              AND o.onboarding_version = onboarding_responses_local.onboarding_version);
DELETE FROM privacy_consents_local WHERE user_id = 'local-user'
  AND policy_version IN (SELECT policy_version FROM privacy_consents_local WHERE user_id = (SELECT profile_id FROM _canonical_repair_target));
UPDATE time_entries SET user_id = (SELECT profile_id FROM _canonical_repair_target) WHERE user_id = 'local-user';
UPDATE projects SET user_id = (SELECT profile_id FROM _canonical_repair_target) WHERE user_id = 'local-user';
UPDATE app_entries SET user_id = (SELECT profile_id FROM _canonical_repair_target) WHERE user_id = 'local-user';
UPDATE app_category_map SET user_id = (SELECT profile_id FROM _canonical_repair_target) WHERE user_id = 'local-user';
UPDATE app_icons SET user_id = (SELECT profile_id FROM _canonical_repair_target) WHERE user_id = 'local-user';
UPDATE autostart_rules SET user_id = (SELECT profile_id FROM _canonical_repair_target) WHERE user_id = 'local-user';
UPDATE focus_templates SET user_id = (SELECT profile_id FROM _canonical_repair_target) WHERE user_id = 'local-user';
UPDATE onboarding_responses_local SET user_id = (SELECT profile_id FROM _canonical_repair_target) WHERE user_id = 'local-user';
UPDATE privacy_consents_local SET user_id = (SELECT profile_id FROM _canonical_repair_target) WHERE user_id = 'local-user';
DELETE FROM user_profile WHERE id = 'local-user';
UPDATE user_profile SET email = (SELECT c.email FROM _canonical_repair_copy c WHERE c.new_id = user_profile.id)
WHERE email IS NULL AND id IN (SELECT new_id FROM _canonical_repair_copy WHERE email IS NOT NULL);
DROP TABLE _canonical_repair_target;
DROP TABLE _canonical_repair_copy;
