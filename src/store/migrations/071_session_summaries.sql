-- What a report range's read makes of one finished session's usage segments
-- (its applications folded and its strip), kept so that a range of whole days
-- reads one row a session instead of each segment. A row is only a copy: the
-- read writes it from the segments and these triggers drop it in the same
-- statement that changes anything it was made of (a segment written, edited,
-- moved to another session or owner, or deleted; the session itself edited or
-- deleted), whichever program writes; a change to other columns (the sync
-- flags, a segment's project or window), or a row written again with the
-- same values (a pull from the cloud), leaves it. A column the copy comes to
-- depend on joins the lists below; a table rebuild of app_entries or
-- time_entries must create these triggers again.
CREATE TABLE IF NOT EXISTS session_summaries (
  time_entry_id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL,
  zone TEXT NOT NULL,
  body TEXT NOT NULL
);

CREATE TRIGGER IF NOT EXISTS session_summaries_segment_insert AFTER INSERT ON app_entries
BEGIN
  DELETE FROM session_summaries WHERE time_entry_id = NEW.time_entry_id;
END;

CREATE TRIGGER IF NOT EXISTS session_summaries_segment_update
AFTER UPDATE OF id, user_id, time_entry_id, app_name, icon_key, start_time, duration, productive_time, idle_time,
  break_time ON app_entries
FOR EACH ROW WHEN OLD.id IS NOT NEW.id
  OR OLD.user_id IS NOT NEW.user_id
  OR OLD.time_entry_id IS NOT NEW.time_entry_id
  OR OLD.app_name IS NOT NEW.app_name
  OR OLD.icon_key IS NOT NEW.icon_key
  OR OLD.start_time IS NOT NEW.start_time
  OR OLD.duration IS NOT NEW.duration
  OR OLD.productive_time IS NOT NEW.productive_time
  OR OLD.idle_time IS NOT NEW.idle_time
  OR OLD.break_time IS NOT NEW.break_time
BEGIN
  DELETE FROM session_summaries WHERE time_entry_id IN (OLD.time_entry_id, NEW.time_entry_id);
END;

CREATE TRIGGER IF NOT EXISTS session_summaries_segment_delete AFTER DELETE ON app_entries
BEGIN
  DELETE FROM session_summaries WHERE time_entry_id = OLD.time_entry_id;
END;

CREATE TRIGGER IF NOT EXISTS session_summaries_session_insert AFTER INSERT ON time_entries
BEGIN
  DELETE FROM session_summaries WHERE time_entry_id = NEW.id;
END;

CREATE TRIGGER IF NOT EXISTS session_summaries_session_update
AFTER UPDATE OF id, user_id, entry_type, date_local, start_time, end_time, duration, productive_time, idle_time,
  break_time ON time_entries
FOR EACH ROW WHEN OLD.id IS NOT NEW.id
  OR OLD.user_id IS NOT NEW.user_id
  OR OLD.entry_type IS NOT NEW.entry_type
  OR OLD.date_local IS NOT NEW.date_local
  OR OLD.start_time IS NOT NEW.start_time
  OR OLD.end_time IS NOT NEW.end_time
  OR OLD.duration IS NOT NEW.duration
  OR OLD.productive_time IS NOT NEW.productive_time
  OR OLD.idle_time IS NOT NEW.idle_time
  OR OLD.break_time IS NOT NEW.break_time
BEGIN
  DELETE FROM session_summaries WHERE time_entry_id IN (OLD.id, NEW.id);
END;

CREATE TRIGGER IF NOT EXISTS session_summaries_session_delete AFTER DELETE ON time_entries
BEGIN
  DELETE FROM session_summaries WHERE time_entry_id = OLD.id;
END;
