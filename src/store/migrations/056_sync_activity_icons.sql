-- Activity entries get an owner and join the upload, as do application icons.
ALTER TABLE activity_entries ADD COLUMN user_id TEXT;
ALTER TABLE activity_entries ADD COLUMN updated_at TEXT;
ALTER TABLE activity_entries ADD COLUMN synced INTEGER NOT NULL DEFAULT 0;
ALTER TABLE activity_entries ADD COLUMN sync_version INTEGER NOT NULL DEFAULT 1;
UPDATE activity_entries SET
  user_id = COALESCE(user_id, (SELECT t.user_id FROM time_entries t WHERE t.id = activity_entries.time_entry_id)),
  updated_at = COALESCE(updated_at, (SELECT t.updated_at FROM time_entries t WHERE t.id = activity_entries.time_entry_id),
                        datetime(created_at / 1000, 'unixepoch'))
WHERE user_id IS NULL OR updated_at IS NULL;
DELETE FROM activity_entries
WHERE user_id IS NULL
   OR NOT EXISTS (SELECT 1 FROM time_entries t WHERE t.id = activity_entries.time_entry_id)
   OR user_id <> (SELECT t.user_id FROM time_entries t WHERE t.id = activity_entries.time_entry_id);
CREATE INDEX IF NOT EXISTS idx_activity_entries_user_id ON activity_entries(user_id);
CREATE INDEX IF NOT EXISTS idx_activity_entries_updated_at ON activity_entries(user_id, updated_at);
INSERT INTO sync_state (entity_type, last_pulled_at, updated_at) VALUES ('activity_entry', NULL, datetime('now')), ('app_icon', NULL, datetime('now'))
ON CONFLICT(entity_type) DO NOTHING;
DROP TRIGGER IF EXISTS sync_outbox_activity_entries_insert;
DROP TRIGGER IF EXISTS sync_outbox_activity_entries_update;
DROP TRIGGER IF EXISTS sync_delete_activity_entries;
DROP TRIGGER IF EXISTS sync_outbox_app_icons_insert;
DROP TRIGGER IF EXISTS sync_outbox_app_icons_update;
DROP TRIGGER IF EXISTS sync_delete_app_icons;
CREATE TRIGGER sync_outbox_activity_entries_insert
AFTER INSERT ON activity_entries
WHEN NEW.user_id IS NOT NULL
BEGIN
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), NEW.user_id, ci.device_id, 'activity_entry', NEW.id, 'upsert',
         json_object('id', NEW.id, 'updated_at', NEW.updated_at, 'sync_version', NEW.sync_version),
         ci.device_id || ':activity_entry:' || NEW.id || ':upsert' ||
           CASE WHEN EXISTS (
             SELECT 1 FROM sync_outbox o
             WHERE o.local_profile_id = NEW.user_id AND o.entity_type = 'activity_entry' AND o.entity_id = NEW.id
               AND o.operation = 'upsert' AND o.status = 'syncing'
           ) THEN ':' || COALESCE(NEW.updated_at, datetime('now')) ELSE '' END,
         'pending', 0, COALESCE(NEW.updated_at, datetime('now'))
  FROM canonical_identity ci
  WHERE ci.profile_id = NEW.user_id
  ON CONFLICT(idempotency_key) DO UPDATE SET
    payload_json = excluded.payload_json,
    created_at = excluded.created_at,
    status = 'pending',
    attempt_count = 0,
    last_attempt_at = NULL,
    last_error = NULL,
    synced_at = NULL
  WHERE sync_outbox.status IN ('pending', 'failed', 'synced');
END;

CREATE TRIGGER sync_outbox_activity_entries_update
AFTER UPDATE ON activity_entries
WHEN COALESCE(OLD.updated_at, '') <> COALESCE(NEW.updated_at, '')
BEGIN
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), NEW.user_id, ci.device_id, 'activity_entry', NEW.id, 'upsert',
         json_object('id', NEW.id, 'updated_at', NEW.updated_at, 'sync_version', NEW.sync_version),
         ci.device_id || ':activity_entry:' || NEW.id || ':upsert' ||
           CASE WHEN EXISTS (
             SELECT 1 FROM sync_outbox o
             WHERE o.local_profile_id = NEW.user_id AND o.entity_type = 'activity_entry' AND o.entity_id = NEW.id
               AND o.operation = 'upsert' AND o.status = 'syncing'
           ) THEN ':' || COALESCE(NEW.updated_at, datetime('now')) ELSE '' END,
         'pending', 0, COALESCE(NEW.updated_at, datetime('now'))
  FROM canonical_identity ci
  WHERE ci.profile_id = NEW.user_id
  ON CONFLICT(idempotency_key) DO UPDATE SET
    payload_json = excluded.payload_json,
    created_at = excluded.created_at,
    status = 'pending',
    attempt_count = 0,
    last_attempt_at = NULL,
    last_error = NULL,
    synced_at = NULL
  WHERE sync_outbox.status IN ('pending', 'failed', 'synced');
END;

CREATE TRIGGER sync_delete_activity_entries
AFTER DELETE ON activity_entries
WHEN OLD.user_id IS NOT NULL
BEGIN
  INSERT INTO sync_tombstones (id, entity_type, entity_id, local_profile_id, device_id, deleted_at, synced)
  SELECT lower(hex(randomblob(16))), 'activity_entry', OLD.id, OLD.user_id, ci.device_id, datetime('now'), 0
  FROM canonical_identity ci
  WHERE ci.profile_id = OLD.user_id
  ON CONFLICT(entity_type, entity_id, local_profile_id) DO NOTHING;
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), OLD.user_id, ci.device_id, 'activity_entry', OLD.id, 'delete',
         json_object('id', OLD.id, 'deleted', 1, 'deleted_at', datetime('now')),
         ci.device_id || ':activity_entry:' || OLD.id || ':delete:' || COALESCE(OLD.updated_at, datetime('now')),
         'pending', 0, datetime('now')
  FROM canonical_identity ci
  WHERE ci.profile_id = OLD.user_id
  ON CONFLICT(idempotency_key) DO NOTHING;
END;

CREATE TRIGGER sync_outbox_app_icons_insert
AFTER INSERT ON app_icons
BEGIN
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), NEW.user_id, ci.device_id, 'app_icon', NEW.id, 'upsert',
         json_object('id', NEW.id, 'updated_at', NEW.updated_at, 'sync_version', NEW.sync_version),
         ci.device_id || ':app_icon:' || NEW.id || ':upsert' ||
           CASE WHEN EXISTS (
             SELECT 1 FROM sync_outbox o
             WHERE o.local_profile_id = NEW.user_id AND o.entity_type = 'app_icon' AND o.entity_id = NEW.id
               AND o.operation = 'upsert' AND o.status = 'syncing'
           ) THEN ':' || COALESCE(NEW.updated_at, NEW.created_at, datetime('now')) ELSE '' END,
         'pending', 0, COALESCE(NEW.updated_at, datetime('now'))
  FROM canonical_identity ci
  WHERE ci.profile_id = NEW.user_id
  ON CONFLICT(idempotency_key) DO UPDATE SET
    payload_json = excluded.payload_json,
    created_at = excluded.created_at,
    status = 'pending',
    attempt_count = 0,
    last_attempt_at = NULL,
    last_error = NULL,
    synced_at = NULL
  WHERE sync_outbox.status IN ('pending', 'failed', 'synced');
END;

CREATE TRIGGER sync_outbox_app_icons_update
AFTER UPDATE ON app_icons
WHEN COALESCE(OLD.updated_at, '') <> COALESCE(NEW.updated_at, '')
BEGIN
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), NEW.user_id, ci.device_id, 'app_icon', NEW.id, 'upsert',
         json_object('id', NEW.id, 'updated_at', NEW.updated_at, 'sync_version', NEW.sync_version),
         ci.device_id || ':app_icon:' || NEW.id || ':upsert' ||
           CASE WHEN EXISTS (
             SELECT 1 FROM sync_outbox o
             WHERE o.local_profile_id = NEW.user_id AND o.entity_type = 'app_icon' AND o.entity_id = NEW.id
               AND o.operation = 'upsert' AND o.status = 'syncing'
           ) THEN ':' || COALESCE(NEW.updated_at, datetime('now')) ELSE '' END,
         'pending', 0, COALESCE(NEW.updated_at, datetime('now'))
  FROM canonical_identity ci
  WHERE ci.profile_id = NEW.user_id
  ON CONFLICT(idempotency_key) DO UPDATE SET
    payload_json = excluded.payload_json,
    created_at = excluded.created_at,
    status = 'pending',
    attempt_count = 0,
    last_attempt_at = NULL,
    last_error = NULL,
    synced_at = NULL
  WHERE sync_outbox.status IN ('pending', 'failed', 'synced');
END;

CREATE TRIGGER sync_delete_app_icons
AFTER DELETE ON app_icons
BEGIN
  INSERT INTO sync_tombstones (id, entity_type, entity_id, local_profile_id, device_id, deleted_at, synced)
  SELECT lower(hex(randomblob(16))), 'app_icon', OLD.id, OLD.user_id, ci.device_id, datetime('now'), 0
  FROM canonical_identity ci
  WHERE ci.profile_id = OLD.user_id
  ON CONFLICT(entity_type, entity_id, local_profile_id) DO NOTHING;
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), OLD.user_id, ci.device_id, 'app_icon', OLD.id, 'delete',
         json_object('id', OLD.id, 'deleted', 1, 'deleted_at', datetime('now')),
         ci.device_id || ':app_icon:' || OLD.id || ':delete:' || COALESCE(OLD.updated_at, OLD.created_at, datetime('now')),
         'pending', 0, datetime('now')
  FROM canonical_identity ci
  WHERE ci.profile_id = OLD.user_id
  ON CONFLICT(idempotency_key) DO NOTHING;
END;

INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
SELECT lower(hex(randomblob(16))), t.user_id, ci.device_id, 'activity_entry', t.id, 'upsert',
       json_object('id', t.id, 'updated_at', t.updated_at, 'sync_version', t.sync_version),
       ci.device_id || ':activity_entry:' || t.id || ':upsert',
       'pending', 0, COALESCE(t.updated_at, datetime('now'))
FROM activity_entries t
JOIN canonical_identity ci ON ci.profile_id = t.user_id
WHERE COALESCE(t.synced, 0) = 0
ON CONFLICT(idempotency_key) DO NOTHING;
INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
SELECT lower(hex(randomblob(16))), t.user_id, ci.device_id, 'app_icon', t.id, 'upsert',
       json_object('id', t.id, 'updated_at', t.updated_at, 'sync_version', t.sync_version),
       ci.device_id || ':app_icon:' || t.id || ':upsert',
       'pending', 0, COALESCE(t.updated_at, datetime('now'))
FROM app_icons t
JOIN canonical_identity ci ON ci.profile_id = t.user_id
WHERE COALESCE(t.synced, 0) = 0
ON CONFLICT(idempotency_key) DO NOTHING;
