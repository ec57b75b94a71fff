-- Tracked spans of work, break or meeting.
CREATE TABLE IF NOT EXISTS time_entries (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES user_profile(id) ON DELETE CASCADE,
  project_id TEXT REFERENCES projects(id) ON DELETE SET DEFAULT,
  entry_type TEXT NOT NULL DEFAULT 'work' CHECK (entry_type IN ('work', 'break', 'meeting')),
  start_time TEXT NOT NULL,
  end_time TEXT,
  duration INTEGER CHECK (duration IS NULL OR duration >= 0),
  is_active INTEGER DEFAULT 1,
  last_activity_at TEXT,
  productive_time INTEGER DEFAULT 0,
  idle_time INTEGER DEFAULT 0,
  note TEXT,
  tags TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  synced INTEGER DEFAULT 0,
  sync_version INTEGER DEFAULT 1
);
CREATE INDEX IF NOT EXISTS idx_time_entries_user_id ON time_entries(user_id);
CREATE INDEX IF NOT EXISTS idx_time_entries_project_id ON time_entries(project_id);
CREATE INDEX IF NOT EXISTS idx_time_entries_start_time ON time_entries(start_time);
CREATE INDEX IF NOT EXISTS idx_time_entries_is_active ON time_entries(is_active);
CREATE INDEX IF NOT EXISTS idx_time_entries_synced ON time_entries(synced);
