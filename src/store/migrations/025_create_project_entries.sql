-- All-time totals of each project.
CREATE TABLE IF NOT EXISTS project_entries (
  id TEXT PRIMARY KEY,
  project_id TEXT NOT NULL UNIQUE REFERENCES projects(id) ON DELETE CASCADE,
  duration INTEGER NOT NULL DEFAULT 0,
  productive_time INTEGER NOT NULL DEFAULT 0,
  idle_time INTEGER NOT NULL DEFAULT 0,
  break_time INTEGER NOT NULL DEFAULT 0,
  revenue REAL,
  effective_hourly REAL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_project_entries_project_id ON project_entries(project_id);
