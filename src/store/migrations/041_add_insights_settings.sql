-- Insights switches.
ALTER TABLE user_profile ADD COLUMN insights_enabled INTEGER NOT NULL DEFAULT 1;
ALTER TABLE user_profile ADD COLUMN insights_allow_window_titles INTEGER NOT NULL DEFAULT 0;
