-- One rate column: the hourly rate of an hourly project, the price of a fixed one.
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
  rate REAL CHECK (rate IS NULL OR rate >= 0),
  status TEXT DEFAULT 'active' CHECK (status IN ('active', 'archived', 'system', 'completed')),
  archived_at TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  synced INTEGER DEFAULT 0,
  sync_version INTEGER DEFAULT 1
);
INSERT INTO projects_new (id, user_id, name, color, description, icon, billing_method, rate,
  status, archived_at, created_at, updated_at, synced, sync_version)
SELECT id, user_id, name, color, description, icon, billing_method,
  CASE billing_method WHEN 'hourly' THEN hourly_rate WHEN 'fixed' THEN fixed_price END,
  status, archived_at, created_at, updated_at, synced, sync_version
FROM projects;
DROP TABLE projects;
ALTER TABLE projects_new RENAME TO projects;
CREATE INDEX IF NOT EXISTS idx_projects_user_id ON projects(user_id);
CREATE INDEX IF NOT EXISTS idx_projects_status ON projects(status);
CREATE INDEX IF NOT EXISTS idx_projects_synced ON projects(synced);
COMMIT;
PRAGMA foreign_keys = ON;
