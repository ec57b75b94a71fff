-- The project of a span, taken from its time entry.
ALTER TABLE app_entries ADD COLUMN project_id TEXT;
UPDATE app_entries SET project_id = (SELECT t.project_id FROM time_entries t WHERE t.id = app_entries.time_entry_id)
  WHERE project_id IS NULL;
CREATE INDEX IF NOT EXISTS idx_app_entries_project_id ON app_entries(project_id);
DROP VIEW IF EXISTS app_entries_summary;
CREATE VIEW app_entries_summary AS
SELECT
  project_id,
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
GROUP BY project_id, app_name, window_title;
