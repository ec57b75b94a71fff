-- Deletes of natural-key rows carry that key, so the cloud row is found whatever its id.
-- Their events are dated in ISO millisecond text, like every delete event.
DROP TRIGGER IF EXISTS sync_delete_activity_entries;
DROP TRIGGER IF EXISTS sync_delete_app_icons;
DROP TRIGGER IF EXISTS sync_delete_app_category_map;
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
         json_object('id', OLD.id, 'time_entry_id', OLD.time_entry_id, 'deleted', 1, 'deleted_at', datetime('now')),
         ci.device_id || ':activity_entry:' || OLD.id || ':delete:' || COALESCE(OLD.updated_at, datetime('now')),
         'pending', 0, strftime('%Y-%m-%dT%H:%M:%fZ', 'now')
  FROM canonical_identity ci
  WHERE ci.profile_id = OLD.user_id
  ON CONFLICT(idempotency_key) DO NOTHING;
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
         json_object('id', OLD.id, 'app_name', OLD.app_name, 'deleted', 1, 'deleted_at', datetime('now')),
         ci.device_id || ':app_icon:' || OLD.id || ':delete:' || COALESCE(OLD.updated_at, OLD.created_at, datetime('now')),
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
         json_object('id', OLD.id, 'app_name', OLD.app_name, 'deleted', 1, 'deleted_at', datetime('now')),
         ci.device_id || ':app_category:' || OLD.id || ':delete:' || COALESCE(OLD.updated_at, OLD.created_at, datetime('now')),
         'pending', 0, strftime('%Y-%m-%dT%H:%M:%fZ', 'now')
  FROM canonical_identity ci
  WHERE ci.profile_id = OLD.user_id
  ON CONFLICT(idempotency_key) DO NOTHING;
END;
