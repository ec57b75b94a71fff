-- Retired tables go; local deletions are recorded as tombstones.
-- A delete event is dated in ISO millisecond text, the form of the rows' updated_at,
-- so it sorts after every earlier upsert event of the same row and is the one sent.
DROP TABLE IF EXISTS sync_queue;
DROP TABLE IF EXISTS insights;
DROP TABLE IF EXISTS daily_summaries;
DROP TABLE IF EXISTS app_triggers;
CREATE TABLE IF NOT EXISTS sync_tombstones (
  id TEXT PRIMARY KEY,
  entity_type TEXT NOT NULL,
  entity_id TEXT NOT NULL,
  local_profile_id TEXT NOT NULL REFERENCES user_profile(id) ON DELETE CASCADE,
  device_id TEXT NOT NULL,
  deleted_at TEXT NOT NULL,
  synced INTEGER NOT NULL DEFAULT 0 CHECK (synced IN (0, 1)),
  UNIQUE (entity_type, entity_id, local_profile_id)
);
CREATE INDEX IF NOT EXISTS idx_sync_tombstones_profile_synced ON sync_tombstones(local_profile_id, synced, deleted_at);
CREATE INDEX IF NOT EXISTS idx_sync_tombstones_entity ON sync_tombstones(entity_type, entity_id);
INSERT INTO sync_state (entity_type, last_pulled_at, updated_at) VALUES ('profile', NULL, datetime('now')), ('onboarding_response', NULL, datetime('now')), ('privacy_consent', NULL, datetime('now')), ('project', NULL, datetime('now')), ('time_entry', NULL, datetime('now')), ('app_entry', NULL, datetime('now')), ('app_category', NULL, datetime('now')), ('focus_template', NULL, datetime('now')), ('autostart_rule', NULL, datetime('now')), ('tombstone', NULL, datetime('now'))
ON CONFLICT(entity_type) DO NOTHING;
DROP TRIGGER IF EXISTS sync_delete_projects;
DROP TRIGGER IF EXISTS sync_delete_time_entries;
DROP TRIGGER IF EXISTS sync_delete_app_entries;
DROP TRIGGER IF EXISTS sync_delete_focus_templates;
DROP TRIGGER IF EXISTS sync_delete_app_category_map;
DROP TRIGGER IF EXISTS sync_outbox_autostart_delete;
CREATE TRIGGER sync_delete_projects
AFTER DELETE ON projects
BEGIN
  INSERT INTO sync_tombstones (id, entity_type, entity_id, local_profile_id, device_id, deleted_at, synced)
  SELECT lower(hex(randomblob(16))), 'project', OLD.id, OLD.user_id, ci.device_id, datetime('now'), 0
  FROM canonical_identity ci
  WHERE ci.profile_id = OLD.user_id
  ON CONFLICT(entity_type, entity_id, local_profile_id) DO NOTHING;
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), OLD.user_id, ci.device_id, 'project', OLD.id, 'delete',
         json_object('id', OLD.id, 'deleted', 1, 'deleted_at', datetime('now')),
         ci.device_id || ':project:' || OLD.id || ':delete:' || COALESCE(OLD.updated_at, OLD.created_at, datetime('now')),
         'pending', 0, strftime('%Y-%m-%dT%H:%M:%fZ', 'now')
  FROM canonical_identity ci
  WHERE ci.profile_id = OLD.user_id
  ON CONFLICT(idempotency_key) DO NOTHING;
END;

CREATE TRIGGER sync_delete_time_entries
AFTER DELETE ON time_entries
BEGIN
  INSERT INTO sync_tombstones (id, entity_type, entity_id, local_profile_id, device_id, deleted_at, synced)
  SELECT lower(hex(randomblob(16))), 'time_entry', OLD.id, OLD.user_id, ci.device_id, datetime('now'), 0
  FROM canonical_identity ci
  WHERE ci.profile_id = OLD.user_id
  ON CONFLICT(entity_type, entity_id, local_profile_id) DO NOTHING;
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), OLD.user_id, ci.device_id, 'time_entry', OLD.id, 'delete',
         json_object('id', OLD.id, 'deleted', 1, 'deleted_at', datetime('now')),
         ci.device_id || ':time_entry:' || OLD.id || ':delete:' || COALESCE(OLD.updated_at, OLD.created_at, datetime('now')),
         'pending', 0, strftime('%Y-%m-%dT%H:%M:%fZ', 'now')
  FROM canonical_identity ci
  WHERE ci.profile_id = OLD.user_id
  ON CONFLICT(idempotency_key) DO NOTHING;
END;

CREATE TRIGGER sync_delete_app_entries
AFTER DELETE ON app_entries
BEGIN
  INSERT INTO sync_tombstones (id, entity_type, entity_id, local_profile_id, device_id, deleted_at, synced)
  SELECT lower(hex(randomblob(16))), 'app_entry', OLD.id, OLD.user_id, ci.device_id, datetime('now'), 0
  FROM canonical_identity ci
  WHERE ci.profile_id = OLD.user_id
  ON CONFLICT(entity_type, entity_id, local_profile_id) DO NOTHING;
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), OLD.user_id, ci.device_id, 'app_entry', OLD.id, 'delete',
         json_object('id', OLD.id, 'deleted', 1, 'deleted_at', datetime('now')),
         ci.device_id || ':app_entry:' || OLD.id || ':delete:' || COALESCE(OLD.updated_at, OLD.created_at, datetime('now')),
         'pending', 0, strftime('%Y-%m-%dT%H:%M:%fZ', 'now')
  FROM canonical_identity ci
  WHERE ci.profile_id = OLD.user_id
  ON CONFLICT(idempotency_key) DO NOTHING;
END;

CREATE TRIGGER sync_delete_focus_templates
AFTER DELETE ON focus_templates
BEGIN
  INSERT INTO sync_tombstones (id, entity_type, entity_id, local_profile_id, device_id, deleted_at, synced)
  SELECT lower(hex(randomblob(16))), 'focus_template', OLD.id, OLD.user_id, ci.device_id, datetime('now'), 0
  FROM canonical_identity ci
  WHERE ci.profile_id = OLD.user_id
  ON CONFLICT(entity_type, entity_id, local_profile_id) DO NOTHING;
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), OLD.user_id, ci.device_id, 'focus_template', OLD.id, 'delete',
         json_object('id', OLD.id, 'deleted', 1, 'deleted_at', datetime('now')),
         ci.device_id || ':focus_template:' || OLD.id || ':delete:' || COALESCE(OLD.updated_at, OLD.created_at, datetime('now')),
         'pending', 0, strftime('%Y-%m-%dT%H:%M:%fZ', 'now')
  FROM canonical_identity ci
  WHERE ci.profile_id = OLD.user_id
  ON CONFLICT(idempotency_key) DO NOTHING;
END;

CREATE TRIGGER sync_delete_app_category_map
AFTER DELETE ON app_category_map
BEGIN
  INSERT INTO sync_tombstones (id, entity_type, entity_id, local_profile_id, device_id, deleted_at, synced)
  SELECT lower(hex(randomblob(16))), 'app_category', OLD.id, OLD.user_id, ci.device_id, datetime('now'), 0
  FROM canonical_identity ci
  WHERE ci.profile_id = OLD.user_id
  ON CONFLICT(entity_type, entity_id, local_profile_id) DO NOTHING;
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), OLD.user_id, ci.device_id, 'app_category', OLD.id, 'delete',
         json_object('id', OLD.id, 'deleted', 1, 'deleted_at', datetime('now')),
         ci.device_id || ':app_category:' || OLD.id || ':delete:' || COALESCE(OLD.updated_at, OLD.created_at, datetime('now')),
         'pending', 0, strftime('%Y-%m-%dT%H:%M:%fZ', 'now')
  FROM canonical_identity ci
  WHERE ci.profile_id = OLD.user_id
  ON CONFLICT(idempotency_key) DO NOTHING;
END;

CREATE TRIGGER sync_outbox_autostart_delete
AFTER DELETE ON autostart_rules
BEGIN
  INSERT INTO sync_tombstones (id, entity_type, entity_id, local_profile_id, device_id, deleted_at, synced)
  SELECT lower(hex(randomblob(16))), 'autostart_rule', OLD.id, OLD.user_id, ci.device_id, datetime('now'), 0
  FROM canonical_identity ci
  WHERE ci.profile_id = OLD.user_id
  ON CONFLICT(entity_type, entity_id, local_profile_id) DO NOTHING;
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), OLD.user_id, ci.device_id, 'autostart_rule', OLD.id, 'delete',
         json_object('id', OLD.id, 'deleted', 1, 'deleted_at', datetime('now')),
         ci.device_id || ':autostart_rule:' || OLD.id || ':delete:' || COALESCE(OLD.updated_at, OLD.created_at, datetime('now')),
         'pending', 0, strftime('%Y-%m-%dT%H:%M:%fZ', 'now')
  FROM canonical_identity ci
  WHERE ci.profile_id = OLD.user_id
  ON CONFLICT(idempotency_key) DO NOTHING;
END;
