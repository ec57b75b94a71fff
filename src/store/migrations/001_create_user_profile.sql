-- The settings record of one local profile.
CREATE TABLE IF NOT EXISTS user_profile (
  id TEXT PRIMARY KEY,
  display_name TEXT NOT NULL,
  email TEXT,
  avatar_url TEXT,
  onboarding_completed INTEGER DEFAULT 0,
  onboarding_step TEXT,
  work_schedule TEXT NOT NULL,
  timezone TEXT NOT NULL,
  daily_goal_hours REAL DEFAULT 8.0,
  notifications_enabled INTEGER DEFAULT 1,
  idle_reminder_enabled INTEGER DEFAULT 1,
  idle_threshold_minutes INTEGER DEFAULT 10,
  break_reminder_enabled INTEGER DEFAULT 1,
  break_interval_minutes INTEGER DEFAULT 50,
  screen_monitoring_allowed INTEGER DEFAULT 0,
  app_tracking_allowed INTEGER DEFAULT 0,
  data_retention_days INTEGER DEFAULT 14,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  synced INTEGER DEFAULT 0,
  sync_version INTEGER DEFAULT 1,
  UNIQUE (email),
  CHECK (daily_goal_hours > 0 AND daily_goal_hours <= 24),
  CHECK (idle_threshold_minutes >= 1),
  CHECK (break_interval_minutes >= 1),
  CHECK (data_retention_days >= 1)
);
CREATE INDEX IF NOT EXISTS idx_user_profile_email ON user_profile(email);
CREATE INDEX IF NOT EXISTS idx_user_profile_synced ON user_profile(synced);
