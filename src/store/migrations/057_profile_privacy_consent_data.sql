-- The current consent travels with the profile.
ALTER TABLE user_profile ADD COLUMN privacy_consent_data TEXT NOT NULL DEFAULT '{}';
UPDATE user_profile SET privacy_consent_data = (
  SELECT json_object('policy_version', p.policy_version, 'accepted_at', p.accepted_at, 'consent_text_hash', p.consent_text_hash)
  FROM privacy_consents_local p WHERE p.user_id = user_profile.id
  ORDER BY p.accepted_at DESC LIMIT 1)
WHERE (privacy_consent_data IS NULL OR privacy_consent_data = '{}')
  AND EXISTS (SELECT 1 FROM privacy_consents_local p WHERE p.user_id = user_profile.id);
