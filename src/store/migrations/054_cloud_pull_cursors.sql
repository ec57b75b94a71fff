-- Pull pages are ordered by change time and id.
ALTER TABLE sync_state ADD COLUMN last_pulled_id TEXT;
CREATE UNIQUE INDEX IF NOT EXISTS idx_onboarding_progress_user_unique ON onboarding_progress(user_id);
