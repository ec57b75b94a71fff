-- Tasks, calendar plan blocks and their checklists.
CREATE TABLE IF NOT EXISTS tasks (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES user_profile(id) ON DELETE CASCADE,
  project_id TEXT REFERENCES projects(id) ON DELETE SET NULL,
  title TEXT NOT NULL,
  done_at TEXT,
  estimate_minutes INTEGER CHECK (estimate_minutes IS NULL OR estimate_minutes > 0),
  archived_at TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS plan_blocks (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES user_profile(id) ON DELETE CASCADE,
  project_id TEXT REFERENCES projects(id) ON DELETE SET NULL,
  title TEXT NOT NULL DEFAULT '',
  start_time TEXT NOT NULL,
  end_time TEXT NOT NULL,
  source TEXT NOT NULL DEFAULT 'vantory' CHECK (source IN ('vantory', 'calendar')),
  feed_id TEXT,
  external_id TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  CHECK (end_time > start_time)
);
CREATE TABLE IF NOT EXISTS plan_block_tasks (
  block_id TEXT NOT NULL REFERENCES plan_blocks(id) ON DELETE CASCADE,
  task_id TEXT NOT NULL REFERENCES tasks(id) ON DELETE CASCADE,
  position INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (block_id, task_id)
);
CREATE INDEX IF NOT EXISTS idx_tasks_user_open ON tasks(user_id, archived_at, done_at);
CREATE INDEX IF NOT EXISTS idx_plan_blocks_user_start ON plan_blocks(user_id, start_time);
CREATE UNIQUE INDEX IF NOT EXISTS idx_plan_blocks_external ON plan_blocks(user_id, feed_id, external_id)
  WHERE external_id IS NOT NULL;
CREATE INDEX IF NOT EXISTS idx_plan_block_tasks_task ON plan_block_tasks(task_id);
