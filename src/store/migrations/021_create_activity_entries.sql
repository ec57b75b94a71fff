-- Input totals of one time entry.
CREATE TABLE IF NOT EXISTS activity_entries (
  id TEXT PRIMARY KEY,
  time_entry_id TEXT NOT NULL UNIQUE REFERENCES time_entries(id) ON DELETE CASCADE,
  left_clicks INTEGER NOT NULL DEFAULT 0,
  right_clicks INTEGER NOT NULL DEFAULT 0,
  middle_clicks INTEGER NOT NULL DEFAULT 0,
  total_clicks INTEGER NOT NULL DEFAULT 0,
  keystrokes INTEGER NOT NULL DEFAULT 0,
  scroll_count INTEGER NOT NULL DEFAULT 0,
  scroll_distance REAL NOT NULL DEFAULT 0,
  mouse_distance REAL NOT NULL DEFAULT 0,
  avg_intensity REAL,
  peak_intensity REAL,
  created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_activity_entries_time_entry ON activity_entries(time_entry_id);
