-- scroll_count is the one scroll measure; rebuild without scroll_distance.
PRAGMA foreign_keys = OFF;
BEGIN TRANSACTION;
DROP TABLE IF EXISTS activity_entries_new;
CREATE TABLE activity_entries_new (
  id TEXT PRIMARY KEY,
  time_entry_id TEXT NOT NULL UNIQUE REFERENCES time_entries(id) ON DELETE CASCADE,
  left_clicks INTEGER NOT NULL DEFAULT 0,
  right_clicks INTEGER NOT NULL DEFAULT 0,
  middle_clicks INTEGER NOT NULL DEFAULT 0,
  total_clicks INTEGER NOT NULL DEFAULT 0,
  keystrokes INTEGER NOT NULL DEFAULT 0,
  scroll_count INTEGER NOT NULL DEFAULT 0,
  mouse_distance REAL NOT NULL DEFAULT 0,
  avg_intensity REAL,
  peak_intensity REAL,
  created_at INTEGER NOT NULL
);
INSERT INTO activity_entries_new (id, time_entry_id, left_clicks, right_clicks, middle_clicks, total_clicks,
  keystrokes, scroll_count, mouse_distance, avg_intensity, peak_intensity, created_at)
SELECT id, time_entry_id, left_clicks, right_clicks, middle_clicks, total_clicks,
  keystrokes, scroll_count, mouse_distance, avg_intensity, peak_intensity, created_at
FROM activity_entries;
DROP TABLE activity_entries;
ALTER TABLE activity_entries_new RENAME TO activity_entries;
CREATE INDEX IF NOT EXISTS idx_activity_entries_time_entry ON activity_entries(time_entry_id);
COMMIT;
PRAGMA foreign_keys = ON;
