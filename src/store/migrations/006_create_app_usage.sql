-- Per-application usage of the first versions; replaced by app_entries.
CREATE TABLE IF NOT EXISTS app_usage (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES user_profile(id) ON DELETE CASCADE,
  entry_id TEXT NOT NULL REFERENCES time_entries(id) ON DELETE CASCADE,
  app_name TEXT NOT NULL,
  window_title TEXT,
  start_time TEXT NOT NULL,
  end_time TEXT,
  duration INTEGER,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  synced INTEGER DEFAULT 0,
  sync_version INTEGER DEFAULT 1
);
CREATE INDEX IF NOT EXISTS idx_app_usage_user_id ON app_usage(user_id);
CREATE INDEX IF NOT EXISTS idx_app_usage_entry_id ON app_usage(entry_id);
CREATE INDEX IF NOT EXISTS idx_app_usage_app_name ON app_usage(app_name);
CREATE INDEX IF NOT EXISTS idx_app_usage_synced ON app_usage(synced);
