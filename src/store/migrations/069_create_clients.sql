-- Clients, and the client of each project. Safe to run again.
CREATE TABLE IF NOT EXISTS clients (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES user_profile(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  contact_name TEXT,
  email TEXT,
  notes TEXT,
  default_rate REAL CHECK (default_rate IS NULL OR default_rate >= 0),
  status TEXT NOT NULL DEFAULT 'active' CHECK (status IN ('active', 'archived')),
  archived_at TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  synced INTEGER NOT NULL DEFAULT 0,
  sync_version INTEGER NOT NULL DEFAULT 1
);
CREATE INDEX IF NOT EXISTS idx_clients_user_status ON clients(user_id, status);
DROP TRIGGER IF EXISTS sync_outbox_clients_insert;
DROP TRIGGER IF EXISTS sync_outbox_clients_update;
DROP TRIGGER IF EXISTS sync_delete_clients;
CREATE TRIGGER sync_outbox_clients_insert
AFTER INSERT ON clients
BEGIN
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), NEW.user_id, ci.device_id, 'client', NEW.id, 'upsert',
         json_object('id', NEW.id, 'updated_at', NEW.updated_at, 'sync_version', NEW.sync_version),
         ci.device_id || ':client:' || NEW.id || ':upsert' ||
           CASE WHEN EXISTS (
             SELECT 1 FROM sync_outbox o
             WHERE o.local_profile_id = NEW.user_id AND o.entity_type = 'client' AND o.entity_id = NEW.id
               AND o.operation = 'upsert' AND o.status = 'syncing'
           ) THEN ':' || COALESCE(NEW.updated_at, NEW.created_at, strftime('%Y-%m-%dT%H:%M:%fZ', 'now')) ELSE '' END,
         'pending', 0, COALESCE(NEW.updated_at, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))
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

CREATE TRIGGER sync_outbox_clients_update
AFTER UPDATE ON clients
WHEN COALESCE(OLD.updated_at, '') <> COALESCE(NEW.updated_at, '')
BEGIN
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), NEW.user_id, ci.device_id, 'client', NEW.id, 'upsert',
         json_object('id', NEW.id, 'updated_at', NEW.updated_at, 'sync_version', NEW.sync_version),
         ci.device_id || ':client:' || NEW.id || ':upsert' ||
           CASE WHEN EXISTS (
             SELECT 1 FROM sync_outbox o
             WHERE o.local_profile_id = NEW.user_id AND o.entity_type = 'client' AND o.entity_id = NEW.id
               AND o.operation = 'upsert' AND o.status = 'syncing'
           ) THEN ':' || COALESCE(NEW.updated_at, strftime('%Y-%m-%dT%H:%M:%fZ', 'now')) ELSE '' END,
         'pending', 0, COALESCE(NEW.updated_at, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))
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

CREATE TRIGGER sync_delete_clients
AFTER DELETE ON clients
BEGIN
  INSERT INTO sync_tombstones (id, entity_type, entity_id, local_profile_id, device_id, deleted_at, synced)
  SELECT lower(hex(randomblob(16))), 'client', OLD.id, OLD.user_id, ci.device_id, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'), 0
  FROM canonical_identity ci
  WHERE ci.profile_id = OLD.user_id
  ON CONFLICT(entity_type, entity_id, local_profile_id) DO NOTHING;
  INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, idempotency_key, status, attempt_count, created_at)
  SELECT lower(hex(randomblob(16))), OLD.user_id, ci.device_id, 'client', OLD.id, 'delete',
         json_object('id', OLD.id, 'deleted', 1, 'deleted_at', strftime('%Y-%m-%dT%H:%M:%fZ', 'now')),
         ci.device_id || ':client:' || OLD.id || ':delete:' || COALESCE(OLD.updated_at, OLD.created_at, strftime('%Y-%m-%dT%H:%M:%fZ', 'now')),
         'pending', 0, strftime('%Y-%m-%dT%H:%M:%fZ', 'now')
  FROM canonical_identity ci
  WHERE ci.profile_id = OLD.user_id
  ON CONFLICT(idempotency_key) DO NOTHING;
END;

INSERT INTO sync_state (entity_type, last_pulled_at, updated_at) VALUES ('client', NULL, datetime('now'))
ON CONFLICT(entity_type) DO NOTHING;
ALTER TABLE projects ADD COLUMN client_id TEXT;
