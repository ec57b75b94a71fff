/*
 * Moves all open events of one owner through a whole-snapshot upload: to syncing, then to synced
 * or failed by its outcome. The first step matches only pending and failed events, while both
 * outcomes also match syncing ones.
 */
#include "commands/sync/snapshot_marks.h"

#include <fmt/format.h>

#include "commands/sync/sync_entities.h"

namespace vantory::commands::sync {

void mark_snapshot_syncing(db::Connection& conn, const std::string& owner, const std::string& now) {
  conn.execute(
      "UPDATE sync_outbox SET status = 'syncing', last_attempt_at = ?2, last_error = NULL "
      "WHERE local_profile_id = ?1 AND status IN ('pending', 'failed')",
      owner, now);
}

void mark_snapshot_synced(db::Connection& conn, const std::string& owner, const std::string& now) {
  // Without the transaction, a failure midway could leave rows flagged as synced while their
  // events are still open.
  db::Transaction tx(conn);
  for (const SyncEntity& entity : sync_entities()) {
    // SQL cannot bind table or column names, so they are formatted in from the constant entity
    // list; the owner is still bound.
    conn.execute(fmt::format("UPDATE {} SET synced = 1 WHERE {} = ?1", entity.table, entity.owner_column), owner);
  }
  conn.execute(
      "UPDATE sync_outbox SET status = 'synced', synced_at = ?2, last_error = NULL "
      "WHERE local_profile_id = ?1 AND status IN ('pending', 'syncing', 'failed')",
      owner, now);
  tx.commit();
}

void mark_snapshot_failed(db::Connection& conn, const std::string& owner, const std::string& error,
                          const std::string& now) {
  // An event with 9 attempts reaches 10 here and from then on counts as dead in the stats.
  conn.execute(
      "UPDATE sync_outbox SET status = 'failed', attempt_count = attempt_count + 1, last_attempt_at = ?2, "
      "last_error = ?3 WHERE local_profile_id = ?1 AND status IN ('pending', 'syncing', 'failed')",
      owner, now, error);
}

}  // namespace vantory::commands::sync
