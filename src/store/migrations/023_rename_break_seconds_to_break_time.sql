-- One name for break seconds across tables.
ALTER TABLE time_entries RENAME COLUMN break_seconds TO break_time;
