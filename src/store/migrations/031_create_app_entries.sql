-- Per-application spans inside a time entry.
DROP TABLE IF EXISTS app_usage;
CREATE TABLE IF NOT EXISTS app_entries (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES user_profile(id) ON DELETE CASCADE,
  time_entry_id TEXT NOT NULL REFERENCES time_entries(id) ON DELETE CASCADE,
  app_name TEXT NOT NULL,
  window_title TEXT,
  start_time TEXT NOT NULL,
  end_time TEXT,
  duration INTEGER NOT NULL DEFAULT 0,
  productive_time INTEGER NOT NULL DEFAULT 0,
  idle_time INTEGER NOT NULL DEFAULT 0,
  break_time INTEGER NOT NULL DEFAULT 0,
  avg_intensity REAL,
  peak_intensity REAL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  synced INTEGER NOT NULL DEFAULT 0,
  sync_version INTEGER NOT NULL DEFAULT 1
);
CREATE INDEX IF NOT EXISTS idx_app_entries_user_id ON app_entries(user_id);
CREATE INDEX IF NOT EXISTS idx_app_entries_time_entry_id ON app_entries(time_entry_id);
CREATE INDEX IF NOT EXISTS idx_app_entries_app_name ON app_entries(app_name);
CREATE INDEX IF NOT EXISTS idx_app_entries_start_time ON app_entries(start_time);
DROP VIEW IF EXISTS app_entries_summary;
CREATE VIEW app_entries_summary AS
SELECT
  app_name,
  window_title,
  COUNT(*) AS open_count,
  COALESCE(SUM(duration), 0) AS duration,
  COALESCE(SUM(productive_time), 0) AS productive_time,
  COALESCE(SUM(idle_time), 0) AS idle_time,
  COALESCE(SUM(break_time), 0) AS break_time,
  AVG(avg_intensity) AS avg_intensity,
  MAX(peak_intensity) AS peak_intensity,
  MIN(start_time) AS first_seen,
  MAX(end_time) AS last_seen
FROM app_entries
GROUP BY app_name, window_title;
