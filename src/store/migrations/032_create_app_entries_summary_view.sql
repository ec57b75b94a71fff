-- Friendly application names, and window titles without the application's suffix.
UPDATE app_entries SET app_name = CASE lower(app_name)
    WHEN 'code.exe' THEN 'Visual Studio Code'
    WHEN 'code - insiders.exe' THEN 'VS Code Insiders'
    WHEN 'chrome.exe' THEN 'Google Chrome'
    WHEN 'msedge.exe' THEN 'Microsoft Edge'
    WHEN 'firefox.exe' THEN 'Firefox'
    WHEN 'brave.exe' THEN 'Brave Browser'
    WHEN 'opera.exe' THEN 'Opera'
    WHEN 'discord.exe' THEN 'Discord'
    WHEN 'notion.exe' THEN 'Notion'
    WHEN 'slack.exe' THEN 'Slack'
    WHEN 'explorer.exe' THEN 'File Explorer'
    ELSE app_name
  END;
UPDATE app_entries SET window_title = trim(replace(window_title, ' - Google Chrome', ''))
  WHERE window_title LIKE '% - Google Chrome';
UPDATE app_entries SET window_title = trim(replace(window_title, ' - Microsoft Edge', ''))
  WHERE window_title LIKE '% - Microsoft Edge';
UPDATE app_entries SET window_title = trim(replace(window_title, ' - Mozilla Firefox', ''))
  WHERE window_title LIKE '% - Mozilla Firefox';
UPDATE app_entries SET window_title = trim(replace(window_title, ' - Brave', ''))
  WHERE window_title LIKE '% - Brave';
UPDATE app_entries SET window_title = trim(replace(window_title, ' - Opera', ''))
  WHERE window_title LIKE '% - Opera';
UPDATE app_entries SET window_title = trim(replace(window_title, ' - Visual Studio Code', ''))
  WHERE window_title LIKE '% - Visual Studio Code';
UPDATE app_entries SET window_title = trim(replace(window_title, ' — Visual Studio Code', ''))
  WHERE window_title LIKE '% — Visual Studio Code';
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
