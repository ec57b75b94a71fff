-- The project a rule assigns; NULL means the project selected at the time.
ALTER TABLE autostart_rules ADD COLUMN project_id TEXT;
