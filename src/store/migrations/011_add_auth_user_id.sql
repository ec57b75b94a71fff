-- The linked hosted-backend account.
ALTER TABLE user_profile ADD COLUMN auth_user_id TEXT;
CREATE INDEX IF NOT EXISTS idx_user_profile_auth_user_id ON user_profile(auth_user_id);
