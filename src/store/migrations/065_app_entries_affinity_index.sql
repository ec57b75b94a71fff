-- Covers the application-to-project affinity read.
CREATE INDEX IF NOT EXISTS idx_app_entries_affinity
  ON app_entries(user_id, app_name, start_time, project_id, productive_time, time_entry_id);
