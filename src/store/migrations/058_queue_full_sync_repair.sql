-- Every row of a linked profile is queued again, so the cloud holds a complete copy.
UPDATE user_profile SET synced = 0 WHERE id IN (SELECT ci.profile_id FROM canonical_identity ci WHERE ci.auth_user_id IS NOT NULL);
UPDATE onboarding_responses_local SET synced = 0 WHERE user_id IN (SELECT ci.profile_id FROM canonical_identity ci WHERE ci.auth_user_id IS NOT NULL);
UPDATE privacy_consents_local SET synced = 0 WHERE user_id IN (SELECT ci.profile_id FROM canonical_identity ci WHERE ci.auth_user_id IS NOT NULL);
UPDATE projects SET synced = 0 WHERE user_id IN (SELECT ci.profile_id FROM canonical_identity ci WHERE ci.auth_user_id IS NOT NULL);
UPDATE time_entries SET synced = 0 WHERE user_id IN (SELECT ci.profile_id FROM canonical_identity ci WHERE ci.auth_user_id IS NOT NULL);
UPDATE activity_entries SET synced = 0 WHERE user_id IN (SELECT ci.profile_id FROM canonical_identity ci WHERE ci.auth_user_id IS NOT NULL);
UPDATE app_entries SET synced = 0 WHERE user_id IN (SELECT ci.profile_id FROM canonical_identity ci WHERE ci.auth_user_id IS NOT NULL);
UPDATE app_icons SET synced = 0 WHERE user_id IN (SELECT ci.profile_id FROM canonical_identity ci WHERE ci.auth_user_id IS NOT NULL);
UPDATE app_category_map SET synced = 0 WHERE user_id IN (SELECT ci.profile_id FROM canonical_identity ci WHERE ci.auth_user_id IS NOT NULL);
UPDATE focus_templates SET synced = 0 WHERE user_id IN (SELECT ci.profile_id FROM canonical_identity ci WHERE ci.auth_user_id IS NOT NULL);
UPDATE autostart_rules SET synced = 0 WHERE user_id IN (SELECT ci.profile_id FROM canonical_identity ci WHERE ci.auth_user_id IS NOT NULL);
INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
SELECT lower(hex(randomblob(16))), t.id, ci.device_id, 'profile', t.id, 'upsert',
       json_object('id', t.id, 'updated_at', t.updated_at, 'sync_version', t.sync_version),
       ci.device_id || ':profile:' || t.id || ':upsert',
       'pending', 0, COALESCE(t.updated_at, datetime('now'))
FROM user_profile t
JOIN canonical_identity ci ON ci.profile_id = t.id
WHERE ci.auth_user_id IS NOT NULL
ON CONFLICT(idempotency_key) DO UPDATE SET
  payload_json = excluded.payload_json,
  created_at = excluded.created_at,
  status = 'pending',
  attempt_count = 0,
  last_attempt_at = NULL,
  last_error = NULL,
  synced_at = NULL
WHERE sync_outbox.status IN ('pending', 'failed', 'synced');
INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
SELECT lower(hex(randomblob(16))), t.user_id, ci.device_id, 'onboarding_response', t.id, 'upsert',
       json_object('id', t.id, 'answered_at', t.answered_at),
       ci.device_id || ':onboarding_response:' || t.id || ':upsert',
       'pending', 0, COALESCE(t.answered_at, datetime('now'))
FROM onboarding_responses_local t
JOIN canonical_identity ci ON ci.profile_id = t.user_id
WHERE ci.auth_user_id IS NOT NULL
ON CONFLICT(idempotency_key) DO UPDATE SET
  payload_json = excluded.payload_json,
  created_at = excluded.created_at,
  status = 'pending',
  attempt_count = 0,
  last_attempt_at = NULL,
  last_error = NULL,
  synced_at = NULL
WHERE sync_outbox.status IN ('pending', 'failed', 'synced');
INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
SELECT lower(hex(randomblob(16))), t.user_id, ci.device_id, 'privacy_consent', t.id, 'upsert',
       json_object('id', t.id, 'accepted_at', t.accepted_at),
       ci.device_id || ':privacy_consent:' || t.id || ':upsert',
       'pending', 0, COALESCE(t.accepted_at, datetime('now'))
FROM privacy_consents_local t
JOIN canonical_identity ci ON ci.profile_id = t.user_id
WHERE ci.auth_user_id IS NOT NULL
ON CONFLICT(idempotency_key) DO UPDATE SET
  payload_json = excluded.payload_json,
  created_at = excluded.created_at,
  status = 'pending',
  attempt_count = 0,
  last_attempt_at = NULL,
  last_error = NULL,
  synced_at = NULL
WHERE sync_outbox.status IN ('pending', 'failed', 'synced');
INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
SELECT lower(hex(randomblob(16))), t.user_id, ci.device_id, 'project', t.id, 'upsert',
       json_object('id', t.id, 'updated_at', t.updated_at, 'sync_version', t.sync_version),
       ci.device_id || ':project:' || t.id || ':upsert',
       'pending', 0, COALESCE(t.updated_at, datetime('now'))
FROM projects t
JOIN canonical_identity ci ON ci.profile_id = t.user_id
WHERE ci.auth_user_id IS NOT NULL
ON CONFLICT(idempotency_key) DO UPDATE SET
  payload_json = excluded.payload_json,
  created_at = excluded.created_at,
  status = 'pending',
  attempt_count = 0,
  last_attempt_at = NULL,
  last_error = NULL,
  synced_at = NULL
WHERE sync_outbox.status IN ('pending', 'failed', 'synced');
INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
SELECT lower(hex(randomblob(16))), t.user_id, ci.device_id, 'time_entry', t.id, 'upsert',
       json_object('id', t.id, 'updated_at', t.updated_at, 'sync_version', t.sync_version),
       ci.device_id || ':time_entry:' || t.id || ':upsert',
       'pending', 0, COALESCE(t.updated_at, t.created_at, datetime('now'))
FROM time_entries t
JOIN canonical_identity ci ON ci.profile_id = t.user_id
WHERE ci.auth_user_id IS NOT NULL
ON CONFLICT(idempotency_key) DO UPDATE SET
  payload_json = excluded.payload_json,
  created_at = excluded.created_at,
  status = 'pending',
  attempt_count = 0,
  last_attempt_at = NULL,
  last_error = NULL,
  synced_at = NULL
WHERE sync_outbox.status IN ('pending', 'failed', 'synced');
INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
SELECT lower(hex(randomblob(16))), t.user_id, ci.device_id, 'activity_entry', t.id, 'upsert',
       json_object('id', t.id, 'updated_at', t.updated_at, 'sync_version', t.sync_version),
       ci.device_id || ':activity_entry:' || t.id || ':upsert',
       'pending', 0, COALESCE(t.updated_at, datetime('now'))
FROM activity_entries t
JOIN canonical_identity ci ON ci.profile_id = t.user_id
WHERE ci.auth_user_id IS NOT NULL
ON CONFLICT(idempotency_key) DO UPDATE SET
  payload_json = excluded.payload_json,
  created_at = excluded.created_at,
  status = 'pending',
  attempt_count = 0,
  last_attempt_at = NULL,
  last_error = NULL,
  synced_at = NULL
WHERE sync_outbox.status IN ('pending', 'failed', 'synced');
INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
SELECT lower(hex(randomblob(16))), t.user_id, ci.device_id, 'app_entry', t.id, 'upsert',
       json_object('id', t.id, 'updated_at', t.updated_at, 'sync_version', t.sync_version),
       ci.device_id || ':app_entry:' || t.id || ':upsert',
       'pending', 0, COALESCE(t.updated_at, t.created_at, datetime('now'))
FROM app_entries t
JOIN canonical_identity ci ON ci.profile_id = t.user_id
WHERE ci.auth_user_id IS NOT NULL
ON CONFLICT(idempotency_key) DO UPDATE SET
  payload_json = excluded.payload_json,
  created_at = excluded.created_at,
  status = 'pending',
  attempt_count = 0,
  last_attempt_at = NULL,
  last_error = NULL,
  synced_at = NULL
WHERE sync_outbox.status IN ('pending', 'failed', 'synced');
INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
SELECT lower(hex(randomblob(16))), t.user_id, ci.device_id, 'app_icon', t.id, 'upsert',
       json_object('id', t.id, 'updated_at', t.updated_at, 'sync_version', t.sync_version),
       ci.device_id || ':app_icon:' || t.id || ':upsert',
       'pending', 0, COALESCE(t.updated_at, t.created_at, datetime('now'))
FROM app_icons t
JOIN canonical_identity ci ON ci.profile_id = t.user_id
WHERE ci.auth_user_id IS NOT NULL
ON CONFLICT(idempotency_key) DO UPDATE SET
  payload_json = excluded.payload_json,
  created_at = excluded.created_at,
  status = 'pending',
  attempt_count = 0,
  last_attempt_at = NULL,
  last_error = NULL,
  synced_at = NULL
WHERE sync_outbox.status IN ('pending', 'failed', 'synced');
INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
SELECT lower(hex(randomblob(16))), t.user_id, ci.device_id, 'app_category', t.id, 'upsert',
       json_object('id', t.id, 'updated_at', t.updated_at, 'sync_version', t.sync_version),
       ci.device_id || ':app_category:' || t.id || ':upsert',
       'pending', 0, COALESCE(t.updated_at, t.created_at, datetime('now'))
FROM app_category_map t
JOIN canonical_identity ci ON ci.profile_id = t.user_id
WHERE ci.auth_user_id IS NOT NULL
ON CONFLICT(idempotency_key) DO UPDATE SET
  payload_json = excluded.payload_json,
  created_at = excluded.created_at,
  status = 'pending',
  attempt_count = 0,
  last_attempt_at = NULL,
  last_error = NULL,
  synced_at = NULL
WHERE sync_outbox.status IN ('pending', 'failed', 'synced');
INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
SELECT lower(hex(randomblob(16))), t.user_id, ci.device_id, 'focus_template', t.id, 'upsert',
       json_object('id', t.id, 'updated_at', t.updated_at, 'sync_version', t.sync_version),
       ci.device_id || ':focus_template:' || t.id || ':upsert',
       'pending', 0, COALESCE(t.updated_at, t.created_at, datetime('now'))
FROM focus_templates t
JOIN canonical_identity ci ON ci.profile_id = t.user_id
WHERE ci.auth_user_id IS NOT NULL
ON CONFLICT(idempotency_key) DO UPDATE SET
  payload_json = excluded.payload_json,
  created_at = excluded.created_at,
  status = 'pending',
  attempt_count = 0,
  last_attempt_at = NULL,
  last_error = NULL,
  synced_at = NULL
WHERE sync_outbox.status IN ('pending', 'failed', 'synced');
INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
SELECT lower(hex(randomblob(16))), t.user_id, ci.device_id, 'autostart_rule', t.id, 'upsert',
       json_object('id', t.id, 'updated_at', t.updated_at, 'sync_version', t.sync_version),
       ci.device_id || ':autostart_rule:' || t.id || ':upsert',
       'pending', 0, COALESCE(t.updated_at, t.created_at, datetime('now'))
FROM autostart_rules t
JOIN canonical_identity ci ON ci.profile_id = t.user_id
WHERE ci.auth_user_id IS NOT NULL
ON CONFLICT(idempotency_key) DO UPDATE SET
  payload_json = excluded.payload_json,
  created_at = excluded.created_at,
  status = 'pending',
  attempt_count = 0,
  last_attempt_at = NULL,
  last_error = NULL,
  synced_at = NULL
WHERE sync_outbox.status IN ('pending', 'failed', 'synced');
