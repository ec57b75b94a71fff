-- A task carries its own day, time slot, board column and position.
ALTER TABLE tasks ADD COLUMN planned_date TEXT;
ALTER TABLE tasks ADD COLUMN start_time TEXT;
ALTER TABLE tasks ADD COLUMN end_time TEXT;
ALTER TABLE tasks ADD COLUMN status TEXT NOT NULL DEFAULT 'todo';
ALTER TABLE tasks ADD COLUMN position INTEGER NOT NULL DEFAULT 0;
UPDATE tasks SET status = 'done' WHERE done_at IS NOT NULL;
CREATE INDEX IF NOT EXISTS idx_tasks_user_day ON tasks(user_id, planned_date);
