-- The last account that ever claimed a profile.
ALTER TABLE canonical_identity ADD COLUMN last_auth_user_id TEXT;
UPDATE canonical_identity SET last_auth_user_id = auth_user_id
WHERE auth_user_id IS NOT NULL AND trim(auth_user_id) <> ''
  AND (last_auth_user_id IS NULL OR trim(last_auth_user_id) = '');
