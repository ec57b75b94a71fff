-- Per-application rules.
CREATE TABLE IF NOT EXISTS autostart_rules (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES user_profile(id) ON DELETE CASCADE,
  app_name TEXT NOT NULL,
  exe_path TEXT,
  trigger_enabled INTEGER DEFAULT 1,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  synced INTEGER DEFAULT 0,
  sync_version INTEGER DEFAULT 1
);
CREATE INDEX IF NOT EXISTS idx_autostart_rules_user_id ON autostart_rules(user_id);
CREATE INDEX IF NOT EXISTS idx_autostart_rules_app_name ON autostart_rules(app_name);
CREATE INDEX IF NOT EXISTS idx_autostart_rules_exe_path ON autostart_rules(exe_path);
CREATE INDEX IF NOT EXISTS idx_autostart_rules_synced ON autostart_rules(synced);
