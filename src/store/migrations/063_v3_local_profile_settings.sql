-- Local-only settings: widget coach, reminders, pacing alerts and the check-in interval.
ALTER TABLE user_profile ADD COLUMN widget_coach_enabled INTEGER NOT NULL DEFAULT 1;
ALTER TABLE user_profile ADD COLUMN schedule_reminder_enabled INTEGER NOT NULL DEFAULT 1;
ALTER TABLE user_profile ADD COLUMN goal_pacing_alert_enabled INTEGER NOT NULL DEFAULT 1;
ALTER TABLE user_profile ADD COLUMN project_check_in_interval_minutes INTEGER NOT NULL DEFAULT 15;
ALTER TABLE user_profile ADD COLUMN project_check_in_choice_at TEXT;
UPDATE user_profile SET project_check_in_interval_minutes = 30 WHERE project_check_in_enabled = 1;
