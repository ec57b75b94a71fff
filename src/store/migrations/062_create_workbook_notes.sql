-- Free-form notes by local day.
CREATE TABLE IF NOT EXISTS workbook_notes (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES user_profile(id) ON DELETE CASCADE,
  note_time TEXT NOT NULL,
  date_local TEXT NOT NULL,
  body TEXT NOT NULL,
  source TEXT NOT NULL DEFAULT 'manual' CHECK (source IN ('manual', 'check_in')),
  time_entry_id TEXT REFERENCES time_entries(id) ON DELETE SET NULL,
  project_id TEXT REFERENCES projects(id) ON DELETE SET NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_workbook_notes_user_date ON workbook_notes(user_id, date_local, note_time);
CREATE INDEX IF NOT EXISTS idx_workbook_notes_time_entry ON workbook_notes(time_entry_id);
