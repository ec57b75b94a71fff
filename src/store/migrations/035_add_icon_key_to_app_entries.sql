-- The icon of each span.
ALTER TABLE app_entries ADD COLUMN icon_key TEXT;
CREATE INDEX IF NOT EXISTS idx_app_entries_icon_key ON app_entries(icon_key);
DROP VIEW IF EXISTS app_entries_summary;
CREATE VIEW app_entries_summary AS
SELECT
  app_name,
  window_title,
  MAX(icon_key) AS icon_key,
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
