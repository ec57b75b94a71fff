-- Lets the reads of a user's segments by local day scan only the days asked for.
-- date(start_time, 'localtime') cannot use an index, so those reads add a
-- start-time range around the local days, which this index serves.
CREATE INDEX IF NOT EXISTS idx_app_entries_user_start_time ON app_entries(user_id, start_time);
