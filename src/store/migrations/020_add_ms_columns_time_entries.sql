-- Millisecond totals and epoch-millisecond bounds.
ALTER TABLE time_entries ADD COLUMN template_id TEXT;
ALTER TABLE time_entries ADD COLUMN start_at INTEGER;
ALTER TABLE time_entries ADD COLUMN end_at INTEGER;
ALTER TABLE time_entries ADD COLUMN duration_ms INTEGER NOT NULL DEFAULT 0;
ALTER TABLE time_entries ADD COLUMN productive_ms INTEGER NOT NULL DEFAULT 0;
ALTER TABLE time_entries ADD COLUMN idle_ms INTEGER NOT NULL DEFAULT 0;
ALTER TABLE time_entries ADD COLUMN break_ms INTEGER NOT NULL DEFAULT 0;
CREATE INDEX IF NOT EXISTS idx_time_entries_user_date_local ON time_entries(user_id, date_local);
CREATE INDEX IF NOT EXISTS idx_time_entries_user_end_at ON time_entries(user_id, end_at);
UPDATE time_entries SET duration_ms = duration * 1000
  WHERE duration_ms = 0 AND duration IS NOT NULL;
UPDATE time_entries
  SET productive_ms = COALESCE(productive_time, 0) * 1000,
      idle_ms = COALESCE(idle_time, 0) * 1000
  WHERE (productive_ms = 0 OR idle_ms = 0)
    AND (productive_time IS NOT NULL OR idle_time IS NOT NULL);
