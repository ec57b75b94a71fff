/*
 * Queues a profile's local changes for upload with one INSERT ... SELECT, after probing that its
 * tables and the listed outbox columns exist. The SELECT decides whether anything is written: a
 * profile that is missing, has no linked account or is already synced yields no row. A repeated
 * call meets the idempotency key of the earlier row and resets that row instead of adding another.
 */
#include "store/dirty_profile_upsert.h"

#include "store/error_context.h"
#include "store/migration_runner.h"

namespace vantory::store {
namespace {

constexpr const char* kOutboxColumns[] = {"device_id",       "entity_type",     "entity_id", "operation",
                                          "payload_json",    "idempotency_key", "status",    "attempt_count",
                                          "last_attempt_at", "last_error",      "synced_at"};

// The key has no time stamp, so there is at most one such event per profile
// and device; an event an upload has claimed ("syncing") is left alone.
constexpr const char* kQueueSql = R"sql(
INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json,
                         idempotency_key, status, attempt_count, last_attempt_at, last_error, created_at, synced_at)
SELECT lower(hex(randomblob(16))), up.id, ci.device_id, 'profile', up.id, 'upsert',
       json_object('id', up.id, 'updated_at', up.updated_at, 'sync_version', COALESCE(up.sync_version, 1)),
       ci.device_id || ':profile:' || up.id || ':upsert', 'pending', 0, NULL, NULL,
       COALESCE(up.updated_at, datetime('now')), NULL
FROM user_profile up JOIN canonical_identity ci ON ci.profile_id = up.id
WHERE up.id = ?1 AND ci.auth_user_id IS NOT NULL AND COALESCE(up.synced, 0) = 0
ON CONFLICT(idempotency_key) DO UPDATE SET
  payload_json = excluded.payload_json, created_at = excluded.created_at, status = 'pending', attempt_count = 0,
  last_attempt_at = NULL, last_error = NULL, synced_at = NULL
WHERE sync_outbox.status IN ('pending', 'failed', 'synced')
)sql";

}  // namespace

// For device "d1" and profile "p1" the key is "d1:profile:p1:upsert"; a failed row under it
// returns to pending with attempt_count 0.
void queue_dirty_profile_upsert(db::Connection& conn, const std::string& profile_key) {
  for (const char* table : {"user_profile", "canonical_identity", "sync_outbox"}) {
    // A schema without one of these tables ends the call quietly; running the statement against it
    // would throw.
    if (!table_exists(conn, table)) return;
  }
  for (const char* column : kOutboxColumns) {
    if (!column_exists(conn, "sync_outbox", column)) return;
  }
  with_sqlite_message("queue dirty profile upsert", [&] { conn.execute(kQueueSql, profile_key); });
}

}  // namespace vantory::store
