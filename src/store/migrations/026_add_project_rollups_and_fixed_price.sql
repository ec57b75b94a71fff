-- Rollup bookkeeping on entries; projects get a fixed price and the completed status.
ALTER TABLE time_entries ADD COLUMN rollup_duration INTEGER DEFAULT 0;
ALTER TABLE time_entries ADD COLUMN rollup_productive_time INTEGER DEFAULT 0;
ALTER TABLE time_entries ADD COLUMN rollup_idle_time INTEGER DEFAULT 0;
ALTER TABLE time_entries ADD COLUMN rollup_break_time INTEGER DEFAULT 0;
PRAGMA foreign_keys = OFF;
BEGIN TRANSACTION;
DROP TABLE IF EXISTS projects_new;
CREATE TABLE projects_new (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES user_profile(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  color TEXT NOT NULL DEFAULT '#C77D4C',
  description TEXT,
  icon TEXT,
  billing_method TEXT DEFAULT 'none' CHECK (billing_method IN ('hourly', 'fixed', 'none')),
  hourly_rate REAL CHECK (hourly_rate IS NULL OR hourly_rate >= 0),
  fixed_price REAL CHECK (fixed_price IS NULL OR fixed_price >= 0),
  status TEXT DEFAULT 'active' CHECK (status IN ('active', 'archived', 'system', 'completed')),
  archived_at TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  synced INTEGER DEFAULT 0,
  sync_version INTEGER DEFAULT 1
);
INSERT INTO projects_new (id, user_id, name, color, description, icon, billing_method, hourly_rate, fixed_price,
  status, archived_at, created_at, updated_at, synced, sync_version)
SELECT id, user_id, name, color, description, icon, billing_method, hourly_rate, budget,
  status, archived_at, created_at, updated_at, synced, sync_version
FROM projects;
DROP TABLE projects;
ALTER TABLE projects_new RENAME TO projects;
CREATE INDEX IF NOT EXISTS idx_projects_user_id ON projects(user_id);
CREATE INDEX IF NOT EXISTS idx_projects_status ON projects(status);
CREATE INDEX IF NOT EXISTS idx_projects_synced ON projects(synced);
COMMIT;
PRAGMA foreign_keys = ON;
