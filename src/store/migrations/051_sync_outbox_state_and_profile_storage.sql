-- The upload outbox and pull cursors; triggers enqueue every change of a synced table.
UPDATE canonical_identity SET device_id = lower(hex(randomblob(4))) || '-' || lower(hex(randomblob(2))) || '-4' || substr(lower(hex(randomblob(2))), 2) || '-' || substr('89ab', 1 + (random() & 3), 1) || substr(lower(hex(randomblob(2))), 2) || '-' || lower(hex(randomblob(6))), updated_at = datetime('now')
WHERE NOT (length(device_id) = 36 AND device_id GLOB '????????-????-????-????-????????????');
CREATE TABLE IF NOT EXISTS sync_outbox (
  id TEXT PRIMARY KEY,
  local_profile_id TEXT NOT NULL REFERENCES user_profile(id) ON DELETE CASCADE,
  device_id TEXT NOT NULL,
  entity_type TEXT NOT NULL,
  entity_id TEXT NOT NULL,
  operation TEXT NOT NULL CHECK (operation IN ('upsert', 'delete')),
  payload_json TEXT NOT NULL,
  idempotency_key TEXT NOT NULL UNIQUE,
  status TEXT NOT NULL DEFAULT 'pending' CHECK (status IN ('pending', 'syncing', 'synced', 'failed')),
  attempt_count INTEGER NOT NULL DEFAULT 0,
  last_attempt_at TEXT,
  last_error TEXT,
  created_at TEXT NOT NULL,
  synced_at TEXT
);
CREATE INDEX IF NOT EXISTS idx_sync_outbox_profile_status ON sync_outbox(local_profile_id, status, created_at);
CREATE INDEX IF NOT EXISTS idx_sync_outbox_entity ON sync_outbox(entity_type, entity_id);
CREATE TABLE IF NOT EXISTS sync_state (
  entity_type TEXT PRIMARY KEY,
  last_pulled_at TEXT,
  updated_at TEXT NOT NULL
);
DROP TRIGGER IF EXISTS sync_outbox_user_profile_insert;
DROP TRIGGER IF EXISTS sync_outbox_user_profile_update;
DROP TRIGGER IF EXISTS sync_outbox_projects_insert;
DROP TRIGGER IF EXISTS sync_outbox_projects_update;
DROP TRIGGER IF EXISTS sync_outbox_time_entries_insert;
DROP TRIGGER IF EXISTS sync_outbox_time_entries_update;
DROP TRIGGER IF EXISTS sync_outbox_app_category_insert;
DROP TRIGGER IF EXISTS sync_outbox_app_category_update;
DROP TRIGGER IF EXISTS sync_outbox_focus_templates_insert;
DROP TRIGGER IF EXISTS sync_outbox_focus_templates_update;
DROP TRIGGER IF EXISTS sync_outbox_autostart_insert;
DROP TRIGGER IF EXISTS sync_outbox_autostart_update;
DROP TRIGGER IF EXISTS sync_outbox_onboarding_response_insert;
DROP TRIGGER IF EXISTS sync_outbox_onboarding_response_update;
DROP TRIGGER IF EXISTS sync_outbox_privacy_consent_insert;
DROP TRIGGER IF EXISTS sync_outbox_privacy_consent_update;
DROP TRIGGER IF EXISTS sync_outbox_app_entries_insert;
DROP TRIGGER IF EXISTS sync_outbox_autostart_delete;
CREATE TRIGGER sync_outbox_user_profile_insert
AFTER INSERT ON user_profile
BEGIN
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), NEW.id, ci.device_id, 'profile', NEW.id, 'upsert',
         json_object('id', NEW.id, 'updated_at', NEW.updated_at, 'sync_version', NEW.sync_version),
         ci.device_id || ':profile:' || NEW.id || ':upsert:' || COALESCE(NEW.updated_at, NEW.created_at),
         'pending', 0, COALESCE(NEW.updated_at, datetime('now'))
  FROM canonical_identity ci
  WHERE ci.profile_id = NEW.id
  ON CONFLICT(idempotency_key) DO NOTHING;
END;

CREATE TRIGGER sync_outbox_user_profile_update
AFTER UPDATE ON user_profile
WHEN COALESCE(OLD.updated_at, '') <> COALESCE(NEW.updated_at, '')
BEGIN
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), NEW.id, ci.device_id, 'profile', NEW.id, 'upsert',
         json_object('id', NEW.id, 'updated_at', NEW.updated_at, 'sync_version', NEW.sync_version),
         ci.device_id || ':profile:' || NEW.id || ':upsert:' || COALESCE(NEW.updated_at, datetime('now')),
         'pending', 0, COALESCE(NEW.updated_at, datetime('now'))
  FROM canonical_identity ci
  WHERE ci.profile_id = NEW.id
  ON CONFLICT(idempotency_key) DO NOTHING;
END;

CREATE TRIGGER sync_outbox_projects_insert
AFTER INSERT ON projects
BEGIN
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), NEW.user_id, ci.device_id, 'project', NEW.id, 'upsert',
         json_object('id', NEW.id, 'updated_at', NEW.updated_at, 'sync_version', NEW.sync_version),
         ci.device_id || ':project:' || NEW.id || ':upsert:' || COALESCE(NEW.updated_at, NEW.created_at),
         'pending', 0, COALESCE(NEW.updated_at, datetime('now'))
  FROM canonical_identity ci
  WHERE ci.profile_id = NEW.user_id
  ON CONFLICT(idempotency_key) DO NOTHING;
END;

CREATE TRIGGER sync_outbox_projects_update
AFTER UPDATE ON projects
WHEN COALESCE(OLD.updated_at, '') <> COALESCE(NEW.updated_at, '')
BEGIN
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), NEW.user_id, ci.device_id, 'project', NEW.id, 'upsert',
         json_object('id', NEW.id, 'updated_at', NEW.updated_at, 'sync_version', NEW.sync_version),
         ci.device_id || ':project:' || NEW.id || ':upsert:' || COALESCE(NEW.updated_at, datetime('now')),
         'pending', 0, COALESCE(NEW.updated_at, datetime('now'))
  FROM canonical_identity ci
  WHERE ci.profile_id = NEW.user_id
  ON CONFLICT(idempotency_key) DO NOTHING;
END;

CREATE TRIGGER sync_outbox_time_entries_insert
AFTER INSERT ON time_entries
BEGIN
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), NEW.user_id, ci.device_id, 'time_entry', NEW.id, 'upsert',
         json_object('id', NEW.id, 'updated_at', NEW.updated_at, 'sync_version', NEW.sync_version),
         ci.device_id || ':time_entry:' || NEW.id || ':upsert:' || COALESCE(NEW.updated_at, NEW.created_at),
         'pending', 0, COALESCE(NEW.updated_at, datetime('now'))
  FROM canonical_identity ci
  WHERE ci.profile_id = NEW.user_id
  ON CONFLICT(idempotency_key) DO NOTHING;
END;

CREATE TRIGGER sync_outbox_time_entries_update
AFTER UPDATE ON time_entries
WHEN COALESCE(OLD.updated_at, '') <> COALESCE(NEW.updated_at, '')
BEGIN
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), NEW.user_id, ci.device_id, 'time_entry', NEW.id, 'upsert',
         json_object('id', NEW.id, 'updated_at', NEW.updated_at, 'sync_version', NEW.sync_version),
         ci.device_id || ':time_entry:' || NEW.id || ':upsert:' || COALESCE(NEW.updated_at, datetime('now')),
         'pending', 0, COALESCE(NEW.updated_at, datetime('now'))
  FROM canonical_identity ci
  WHERE ci.profile_id = NEW.user_id
  ON CONFLICT(idempotency_key) DO NOTHING;
END;

CREATE TRIGGER sync_outbox_app_category_insert
AFTER INSERT ON app_category_map
BEGIN
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), NEW.user_id, ci.device_id, 'app_category', NEW.id, 'upsert',
         json_object('id', NEW.id, 'updated_at', NEW.updated_at, 'sync_version', NEW.sync_version),
         ci.device_id || ':app_category:' || NEW.id || ':upsert:' || COALESCE(NEW.updated_at, NEW.created_at),
         'pending', 0, COALESCE(NEW.updated_at, datetime('now'))
  FROM canonical_identity ci
  WHERE ci.profile_id = NEW.user_id
  ON CONFLICT(idempotency_key) DO NOTHING;
END;

CREATE TRIGGER sync_outbox_app_category_update
AFTER UPDATE ON app_category_map
WHEN COALESCE(OLD.updated_at, '') <> COALESCE(NEW.updated_at, '')
BEGIN
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), NEW.user_id, ci.device_id, 'app_category', NEW.id, 'upsert',
         json_object('id', NEW.id, 'updated_at', NEW.updated_at, 'sync_version', NEW.sync_version),
         ci.device_id || ':app_category:' || NEW.id || ':upsert:' || COALESCE(NEW.updated_at, datetime('now')),
         'pending', 0, COALESCE(NEW.updated_at, datetime('now'))
  FROM canonical_identity ci
  WHERE ci.profile_id = NEW.user_id
  ON CONFLICT(idempotency_key) DO NOTHING;
END;

CREATE TRIGGER sync_outbox_focus_templates_insert
AFTER INSERT ON focus_templates
BEGIN
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), NEW.user_id, ci.device_id, 'focus_template', NEW.id, 'upsert',
         json_object('id', NEW.id, 'updated_at', NEW.updated_at, 'sync_version', NEW.sync_version),
         ci.device_id || ':focus_template:' || NEW.id || ':upsert:' || COALESCE(NEW.updated_at, NEW.created_at),
         'pending', 0, COALESCE(NEW.updated_at, datetime('now'))
  FROM canonical_identity ci
  WHERE ci.profile_id = NEW.user_id
  ON CONFLICT(idempotency_key) DO NOTHING;
END;

CREATE TRIGGER sync_outbox_focus_templates_update
AFTER UPDATE ON focus_templates
WHEN COALESCE(OLD.updated_at, '') <> COALESCE(NEW.updated_at, '')
BEGIN
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), NEW.user_id, ci.device_id, 'focus_template', NEW.id, 'upsert',
         json_object('id', NEW.id, 'updated_at', NEW.updated_at, 'sync_version', NEW.sync_version),
         ci.device_id || ':focus_template:' || NEW.id || ':upsert:' || COALESCE(NEW.updated_at, datetime('now')),
         'pending', 0, COALESCE(NEW.updated_at, datetime('now'))
  FROM canonical_identity ci
  WHERE ci.profile_id = NEW.user_id
  ON CONFLICT(idempotency_key) DO NOTHING;
END;

CREATE TRIGGER sync_outbox_autostart_insert
AFTER INSERT ON autostart_rules
BEGIN
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), NEW.user_id, ci.device_id, 'autostart_rule', NEW.id, 'upsert',
         json_object('id', NEW.id, 'updated_at', NEW.updated_at, 'sync_version', NEW.sync_version),
         ci.device_id || ':autostart_rule:' || NEW.id || ':upsert:' || COALESCE(NEW.updated_at, NEW.created_at),
         'pending', 0, COALESCE(NEW.updated_at, datetime('now'))
  FROM canonical_identity ci
  WHERE ci.profile_id = NEW.user_id
  ON CONFLICT(idempotency_key) DO NOTHING;
END;

CREATE TRIGGER sync_outbox_autostart_update
AFTER UPDATE ON autostart_rules
WHEN COALESCE(OLD.updated_at, '') <> COALESCE(NEW.updated_at, '')
BEGIN
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), NEW.user_id, ci.device_id, 'autostart_rule', NEW.id, 'upsert',
         json_object('id', NEW.id, 'updated_at', NEW.updated_at, 'sync_version', NEW.sync_version),
         ci.device_id || ':autostart_rule:' || NEW.id || ':upsert:' || COALESCE(NEW.updated_at, datetime('now')),
         'pending', 0, COALESCE(NEW.updated_at, datetime('now'))
  FROM canonical_identity ci
  WHERE ci.profile_id = NEW.user_id
  ON CONFLICT(idempotency_key) DO NOTHING;
END;

CREATE TRIGGER sync_outbox_onboarding_response_insert
AFTER INSERT ON onboarding_responses_local
BEGIN
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), NEW.user_id, ci.device_id, 'onboarding_response', NEW.id, 'upsert',
         json_object('id', NEW.id, 'answered_at', NEW.answered_at),
         ci.device_id || ':onboarding_response:' || NEW.id || ':upsert:' || COALESCE(NEW.answered_at, datetime('now')),
         'pending', 0, COALESCE(NEW.answered_at, datetime('now'))
  FROM canonical_identity ci
  WHERE ci.profile_id = NEW.user_id
  ON CONFLICT(idempotency_key) DO NOTHING;
END;

CREATE TRIGGER sync_outbox_onboarding_response_update
AFTER UPDATE ON onboarding_responses_local
WHEN COALESCE(OLD.answered_at, '') <> COALESCE(NEW.answered_at, '')
BEGIN
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), NEW.user_id, ci.device_id, 'onboarding_response', NEW.id, 'upsert',
         json_object('id', NEW.id, 'answered_at', NEW.answered_at),
         ci.device_id || ':onboarding_response:' || NEW.id || ':upsert:' || COALESCE(NEW.answered_at, datetime('now')),
         'pending', 0, COALESCE(NEW.answered_at, datetime('now'))
  FROM canonical_identity ci
  WHERE ci.profile_id = NEW.user_id
  ON CONFLICT(idempotency_key) DO NOTHING;
END;

CREATE TRIGGER sync_outbox_privacy_consent_insert
AFTER INSERT ON privacy_consents_local
BEGIN
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), NEW.user_id, ci.device_id, 'privacy_consent', NEW.id, 'upsert',
         json_object('id', NEW.id, 'accepted_at', NEW.accepted_at),
         ci.device_id || ':privacy_consent:' || NEW.id || ':upsert:' || COALESCE(NEW.accepted_at, datetime('now')),
         'pending', 0, COALESCE(NEW.accepted_at, datetime('now'))
  FROM canonical_identity ci
  WHERE ci.profile_id = NEW.user_id
  ON CONFLICT(idempotency_key) DO NOTHING;
END;

CREATE TRIGGER sync_outbox_privacy_consent_update
AFTER UPDATE ON privacy_consents_local
WHEN COALESCE(OLD.accepted_at, '') <> COALESCE(NEW.accepted_at, '')
BEGIN
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), NEW.user_id, ci.device_id, 'privacy_consent', NEW.id, 'upsert',
         json_object('id', NEW.id, 'accepted_at', NEW.accepted_at),
         ci.device_id || ':privacy_consent:' || NEW.id || ':upsert:' || COALESCE(NEW.accepted_at, datetime('now')),
         'pending', 0, COALESCE(NEW.accepted_at, datetime('now'))
  FROM canonical_identity ci
  WHERE ci.profile_id = NEW.user_id
  ON CONFLICT(idempotency_key) DO NOTHING;
END;

CREATE TRIGGER sync_outbox_app_entries_insert
AFTER INSERT ON app_entries
BEGIN
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), NEW.user_id, ci.device_id, 'app_entry', NEW.id, 'upsert',
         json_object('id', NEW.id, 'updated_at', NEW.updated_at, 'sync_version', NEW.sync_version),
         ci.device_id || ':app_entry:' || NEW.id || ':upsert:' || COALESCE(NEW.updated_at, NEW.created_at),
         'pending', 0, COALESCE(NEW.updated_at, datetime('now'))
  FROM canonical_identity ci
  WHERE ci.profile_id = NEW.user_id
  ON CONFLICT(idempotency_key) DO NOTHING;
END;

CREATE TRIGGER sync_outbox_autostart_delete
AFTER DELETE ON autostart_rules
BEGIN
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), OLD.user_id, ci.device_id, 'autostart_rule', OLD.id, 'delete',
         json_object('id', OLD.id, 'deleted', 1),
         ci.device_id || ':autostart_rule:' || OLD.id || ':delete:' || COALESCE(OLD.updated_at, OLD.created_at),
         'pending', 0, datetime('now')
  FROM canonical_identity ci
  WHERE ci.profile_id = OLD.user_id
  ON CONFLICT(idempotency_key) DO NOTHING;
END;
INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
SELECT lower(hex(randomblob(16))), t.id, ci.device_id, 'profile', t.id, 'upsert',
       json_object('id', t.id, 'updated_at', t.updated_at, 'sync_version', t.sync_version),
       ci.device_id || ':profile:' || t.id || ':upsert:' || COALESCE(t.updated_at, t.created_at),
       'pending', 0, COALESCE(t.updated_at, datetime('now'))
FROM user_profile t
JOIN canonical_identity ci ON ci.profile_id = t.id
WHERE COALESCE(t.synced, 0) = 0
ON CONFLICT(idempotency_key) DO NOTHING;
INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
SELECT lower(hex(randomblob(16))), t.user_id, ci.device_id, 'project', t.id, 'upsert',
       json_object('id', t.id, 'updated_at', t.updated_at, 'sync_version', t.sync_version),
       ci.device_id || ':project:' || t.id || ':upsert:' || COALESCE(t.updated_at, t.created_at),
       'pending', 0, COALESCE(t.updated_at, datetime('now'))
FROM projects t
JOIN canonical_identity ci ON ci.profile_id = t.user_id
WHERE COALESCE(t.synced, 0) = 0
ON CONFLICT(idempotency_key) DO NOTHING;
INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
SELECT lower(hex(randomblob(16))), t.user_id, ci.device_id, 'time_entry', t.id, 'upsert',
       json_object('id', t.id, 'updated_at', t.updated_at, 'sync_version', t.sync_version),
       ci.device_id || ':time_entry:' || t.id || ':upsert:' || COALESCE(t.updated_at, t.created_at),
       'pending', 0, COALESCE(t.updated_at, datetime('now'))
FROM time_entries t
JOIN canonical_identity ci ON ci.profile_id = t.user_id
WHERE COALESCE(t.synced, 0) = 0
ON CONFLICT(idempotency_key) DO NOTHING;
INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
SELECT lower(hex(randomblob(16))), t.user_id, ci.device_id, 'app_category', t.id, 'upsert',
       json_object('id', t.id, 'updated_at', t.updated_at, 'sync_version', t.sync_version),
       ci.device_id || ':app_category:' || t.id || ':upsert:' || COALESCE(t.updated_at, t.created_at),
       'pending', 0, COALESCE(t.updated_at, datetime('now'))
FROM app_category_map t
JOIN canonical_identity ci ON ci.profile_id = t.user_id
WHERE COALESCE(t.synced, 0) = 0
ON CONFLICT(idempotency_key) DO NOTHING;
INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
SELECT lower(hex(randomblob(16))), t.user_id, ci.device_id, 'focus_template', t.id, 'upsert',
       json_object('id', t.id, 'updated_at', t.updated_at, 'sync_version', t.sync_version),
       ci.device_id || ':focus_template:' || t.id || ':upsert:' || COALESCE(t.updated_at, t.created_at),
       'pending', 0, COALESCE(t.updated_at, datetime('now'))
FROM focus_templates t
JOIN canonical_identity ci ON ci.profile_id = t.user_id
WHERE COALESCE(t.synced, 0) = 0
ON CONFLICT(idempotency_key) DO NOTHING;
INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
SELECT lower(hex(randomblob(16))), t.user_id, ci.device_id, 'autostart_rule', t.id, 'upsert',
       json_object('id', t.id, 'updated_at', t.updated_at, 'sync_version', t.sync_version),
       ci.device_id || ':autostart_rule:' || t.id || ':upsert:' || COALESCE(t.updated_at, t.created_at),
       'pending', 0, COALESCE(t.updated_at, datetime('now'))
FROM autostart_rules t
JOIN canonical_identity ci ON ci.profile_id = t.user_id
WHERE COALESCE(t.synced, 0) = 0
ON CONFLICT(idempotency_key) DO NOTHING;
INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
SELECT lower(hex(randomblob(16))), t.user_id, ci.device_id, 'onboarding_response', t.id, 'upsert',
       json_object('id', t.id, 'answered_at', t.answered_at),
       ci.device_id || ':onboarding_response:' || t.id || ':upsert:' || COALESCE(t.answered_at, datetime('now')),
       'pending', 0, COALESCE(t.answered_at, datetime('now'))
FROM onboarding_responses_local t
JOIN canonical_identity ci ON ci.profile_id = t.user_id
WHERE COALESCE(t.synced, 0) = 0
ON CONFLICT(idempotency_key) DO NOTHING;
INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
SELECT lower(hex(randomblob(16))), t.user_id, ci.device_id, 'privacy_consent', t.id, 'upsert',
       json_object('id', t.id, 'accepted_at', t.accepted_at),
       ci.device_id || ':privacy_consent:' || t.id || ':upsert:' || COALESCE(t.accepted_at, datetime('now')),
       'pending', 0, COALESCE(t.accepted_at, datetime('now'))
FROM privacy_consents_local t
JOIN canonical_identity ci ON ci.profile_id = t.user_id
WHERE COALESCE(t.synced, 0) = 0
ON CONFLICT(idempotency_key) DO NOTHING;
INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
SELECT lower(hex(randomblob(16))), t.user_id, ci.device_id, 'app_entry', t.id, 'upsert',
       json_object('id', t.id, 'updated_at', t.updated_at, 'sync_version', t.sync_version),
       ci.device_id || ':app_entry:' || t.id || ':upsert:' || COALESCE(t.updated_at, t.created_at),
       'pending', 0, COALESCE(t.updated_at, datetime('now'))
FROM app_entries t
JOIN canonical_identity ci ON ci.profile_id = t.user_id
WHERE COALESCE(t.synced, 0) = 0
ON CONFLICT(idempotency_key) DO NOTHING;
