-- Busy rows keep one open upload event: older pending copies are retired.
UPDATE sync_outbox
SET status = 'synced', synced_at = COALESCE(synced_at, datetime('now')), last_error = NULL
WHERE entity_type IN ('project', 'time_entry', 'app_entry') AND operation = 'upsert' AND status IN ('pending', 'failed')
  AND EXISTS (
    SELECT 1 FROM sync_outbox n
    WHERE n.local_profile_id = sync_outbox.local_profile_id AND n.entity_type = sync_outbox.entity_type
      AND n.entity_id = sync_outbox.entity_id AND n.operation = sync_outbox.operation
      AND n.status IN ('pending', 'failed')
      AND (n.created_at > sync_outbox.created_at OR (n.created_at = sync_outbox.created_at AND n.id > sync_outbox.id)));
DROP TRIGGER IF EXISTS sync_outbox_projects_insert;
DROP TRIGGER IF EXISTS sync_outbox_projects_update;
DROP TRIGGER IF EXISTS sync_outbox_time_entries_insert;
DROP TRIGGER IF EXISTS sync_outbox_time_entries_update;
DROP TRIGGER IF EXISTS sync_outbox_app_entries_insert;
DROP TRIGGER IF EXISTS sync_outbox_app_entries_update;
CREATE TRIGGER sync_outbox_projects_insert
AFTER INSERT ON projects
BEGIN
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), NEW.user_id, ci.device_id, 'project', NEW.id, 'upsert',
         json_object('id', NEW.id, 'updated_at', NEW.updated_at, 'sync_version', NEW.sync_version),
         ci.device_id || ':project:' || NEW.id || ':upsert' ||
           CASE WHEN EXISTS (
             SELECT 1 FROM sync_outbox o
             WHERE o.local_profile_id = NEW.user_id AND o.entity_type = 'project' AND o.entity_id = NEW.id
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

CREATE TRIGGER sync_outbox_projects_update
AFTER UPDATE ON projects
WHEN COALESCE(OLD.updated_at, '') <> COALESCE(NEW.updated_at, '')
BEGIN
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), NEW.user_id, ci.device_id, 'project', NEW.id, 'upsert',
         json_object('id', NEW.id, 'updated_at', NEW.updated_at, 'sync_version', NEW.sync_version),
         ci.device_id || ':project:' || NEW.id || ':upsert' ||
           CASE WHEN EXISTS (
             SELECT 1 FROM sync_outbox o
             WHERE o.local_profile_id = NEW.user_id AND o.entity_type = 'project' AND o.entity_id = NEW.id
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

CREATE TRIGGER sync_outbox_time_entries_insert
AFTER INSERT ON time_entries
BEGIN
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), NEW.user_id, ci.device_id, 'time_entry', NEW.id, 'upsert',
         json_object('id', NEW.id, 'updated_at', NEW.updated_at, 'sync_version', NEW.sync_version),
         ci.device_id || ':time_entry:' || NEW.id || ':upsert' ||
           CASE WHEN EXISTS (
             SELECT 1 FROM sync_outbox o
             WHERE o.local_profile_id = NEW.user_id AND o.entity_type = 'time_entry' AND o.entity_id = NEW.id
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

CREATE TRIGGER sync_outbox_time_entries_update
AFTER UPDATE ON time_entries
WHEN COALESCE(OLD.updated_at, '') <> COALESCE(NEW.updated_at, '')
BEGIN
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), NEW.user_id, ci.device_id, 'time_entry', NEW.id, 'upsert',
         json_object('id', NEW.id, 'updated_at', NEW.updated_at, 'sync_version', NEW.sync_version),
         ci.device_id || ':time_entry:' || NEW.id || ':upsert' ||
           CASE WHEN EXISTS (
             SELECT 1 FROM sync_outbox o
             WHERE o.local_profile_id = NEW.user_id AND o.entity_type = 'time_entry' AND o.entity_id = NEW.id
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

CREATE TRIGGER sync_outbox_app_entries_insert
AFTER INSERT ON app_entries
BEGIN
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), NEW.user_id, ci.device_id, 'app_entry', NEW.id, 'upsert',
         json_object('id', NEW.id, 'updated_at', NEW.updated_at, 'sync_version', NEW.sync_version),
         ci.device_id || ':app_entry:' || NEW.id || ':upsert' ||
           CASE WHEN EXISTS (
             SELECT 1 FROM sync_outbox o
             WHERE o.local_profile_id = NEW.user_id AND o.entity_type = 'app_entry' AND o.entity_id = NEW.id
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

CREATE TRIGGER sync_outbox_app_entries_update
AFTER UPDATE ON app_entries
WHEN COALESCE(OLD.updated_at, '') <> COALESCE(NEW.updated_at, '')
BEGIN
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), NEW.user_id, ci.device_id, 'app_entry', NEW.id, 'upsert',
         json_object('id', NEW.id, 'updated_at', NEW.updated_at, 'sync_version', NEW.sync_version),
         ci.device_id || ':app_entry:' || NEW.id || ':upsert' ||
           CASE WHEN EXISTS (
             SELECT 1 FROM sync_outbox o
             WHERE o.local_profile_id = NEW.user_id AND o.entity_type = 'app_entry' AND o.entity_id = NEW.id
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

