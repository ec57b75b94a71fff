/*
 * Records in the outbox how an upload ended and carries a success on to the data it came from: a
 * delete reaches its tombstone, any other operation its source row. The outbox statements all
 * filter by the owner's profile id, so an id of another profile changes nothing.
 */
#include "commands/sync/outbox_acknowledge.h"

#include <fmt/format.h>

#include "commands/planning/planning_text.h"
#include "commands/store_call.h"
#include "commands/sync/sync_entities.h"

namespace vantory::commands::sync {
namespace {

void mark_source_row_synced(db::Connection& conn, const std::string& owner, const std::string& entity_type,
                            const std::string& entity_id) {
  const SyncEntity* entity = find_sync_entity(entity_type);
  // Without a known entity there is no table to update, so the event is refused and not silently
  // acknowledged.
  if (!entity) refuse(fmt::format("unsupported sync outbox entity type: {}", entity_type));
  // Here the row's id is itself the owner, so there is no separate owner column to test and no
  // second value to bind.
  if (entity->owner_column == "id") {
    conn.execute(fmt::format("UPDATE {} SET synced = 1 WHERE id = ?1", entity->table), entity_id);
  } else {
    conn.execute(fmt::format("UPDATE {} SET synced = 1 WHERE id = ?1 AND {} = ?2", entity->table, entity->owner_column),
                 entity_id, owner);
  }
}

}  // namespace

void mark_events_synced(db::Connection& conn, const std::string& owner, const std::vector<std::string>& ids,
                        const std::string& now) {
  db::Transaction tx(conn);
  for (const std::string& id : ids) {
    auto event = conn.prepare(
        "SELECT entity_type, entity_id, operation FROM sync_outbox WHERE local_profile_id = ?1 AND id = ?2");
    event.bind_all(owner, id);
    if (!event.step()) continue;
    std::string entity_type = event.get_text(0);
    std::string entity_id = event.get_text(1);
    std::string operation = event.get_text(2);
    // The event itself is still open here, hence `id <> ?4`. If edits A and B of one entity are
    // acknowledged together, A finds B open and leaves the row alone; B then finds A synced and
    // marks it.
    bool other_open = conn.query_int64(
                          "SELECT EXISTS (SELECT 1 FROM sync_outbox WHERE local_profile_id = ?1 AND entity_type = ?2 "
                          "AND entity_id = ?3 AND id <> ?4 AND status IN ('pending', 'syncing', 'failed'))",
                          owner, entity_type, entity_id, id) != 0;
    if (operation == "delete") {
      conn.execute(
          "UPDATE sync_tombstones SET synced = 1 WHERE local_profile_id = ?1 AND entity_type = ?2 AND entity_id = ?3",
          owner, entity_type, entity_id);
    } else if (!other_open) {
      mark_source_row_synced(conn, owner, entity_type, entity_id);
    }
    conn.execute(
        "UPDATE sync_outbox SET status = 'synced', synced_at = ?3, last_error = NULL "
        "WHERE local_profile_id = ?1 AND id = ?2",
        owner, id, now);
  }
  tx.commit();
}

void mark_events_failed(db::Connection& conn, const std::string& owner, const std::vector<std::string>& ids,
                        const std::string& error, int64_t increment, const std::string& now) {
  for (const std::string& id : ids) {
    // The new `last_attempt_at` restarts the back-off that claiming applies. An `increment` of 0
    // records the failure without using up an attempt.
    conn.execute(
        "UPDATE sync_outbox SET status = 'failed', attempt_count = attempt_count + ?3, last_attempt_at = ?4, "
        "last_error = ?5 WHERE local_profile_id = ?1 AND id = ?2",
        owner, id, increment, now, error);
  }
}

std::string stored_error_text(const std::string& error) { return planning::first_chars(error, 512); }

}  // namespace vantory::commands::sync
