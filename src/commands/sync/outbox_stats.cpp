/*
 * Counts one owner's outbox in a single aggregate query and turns the result into JSON. The
 * held-back condition is spliced into that query as text, so it depends on the query naming
 * sync_outbox `so`. Pending events are split into waiting and deferred, failed ones into retrying
 * and dead.
 */
#include "commands/sync/outbox_stats.h"

#include <algorithm>

namespace vantory::commands::sync {

// Only upserts can match, so an event with another operation is not held back, nor is one whose
// time entry no longer exists. A null end_time is enough by itself, whatever the status says.
const char* const kHeldBackUpsert =
    "(so.operation = 'upsert' AND ("
    "(so.entity_type = 'time_entry' AND EXISTS (SELECT 1 FROM time_entries active_te "
    "WHERE active_te.id = so.entity_id AND active_te.user_id = so.local_profile_id "
    "AND (COALESCE(active_te.is_active, 0) != 0 OR active_te.status = 'RUNNING' OR active_te.end_time IS NULL))) "
    "OR (so.entity_type = 'activity_entry' AND EXISTS (SELECT 1 FROM activity_entries ae "
    "JOIN time_entries active_te ON active_te.id = ae.time_entry_id AND active_te.user_id = ae.user_id "
    "WHERE ae.id = so.entity_id AND active_te.user_id = so.local_profile_id "
    "AND (COALESCE(active_te.is_active, 0) != 0 OR active_te.status = 'RUNNING' OR active_te.end_time IS NULL)))))";

SyncOutboxStats load_outbox_stats(db::Connection& conn, const std::string& owner) {
  // ?2 is the attempt limit of 10: a failed event with 9 attempts is counted as failed, one with
  // 10 as dead. A null attempt_count reads as 0.
  auto stmt = conn.prepare(std::string("SELECT COUNT(CASE WHEN so.status = 'pending' THEN 1 END), "
                                       "COUNT(CASE WHEN so.status = 'pending' AND ") +
                           kHeldBackUpsert +
                           " THEN 1 END), "
                           "COUNT(CASE WHEN so.status = 'failed' AND COALESCE(so.attempt_count, 0) < ?2 THEN 1 END), "
                           "COUNT(CASE WHEN so.status = 'failed' AND COALESCE(so.attempt_count, 0) >= ?2 THEN 1 END), "
                           "MIN(CASE WHEN so.status = 'pending' THEN so.created_at END) "
                           "FROM sync_outbox so WHERE so.local_profile_id = ?1 "
                           // Only pending and failed events are counted: the index range
                           // skips the acknowledged history.
                           "AND so.status IN ('pending', 'failed')");
  stmt.bind_all(owner, kAttemptLimit);
  // An aggregate without GROUP BY gives one row even for an empty outbox, so the result of the
  // step needs no test.
  stmt.step();
  SyncOutboxStats stats;
  int64_t pending = stmt.get_int64(0);
  stats.deferred_count = stmt.get_int64(1);
  // Column 0 counts held-back events too: 5 pending with 2 deferred leaves 3.
  stats.pending_count = std::max<int64_t>(0, pending - stats.deferred_count);
  stats.failed_count = stmt.get_int64(2);
  stats.dead_count = stmt.get_int64(3);
  // Taken over the held-back events as well, so it can be set while pending_count is 0.
  stats.oldest_pending_at = stmt.get_opt_text(4);
  return stats;
}

nlohmann::json to_json(const SyncOutboxStats& stats) {
  return {{"pending_count", stats.pending_count},
          {"deferred_count", stats.deferred_count},
          {"failed_count", stats.failed_count},
          {"dead_count", stats.dead_count},
          {"oldest_pending_at", stats.oldest_pending_at ? nlohmann::json(*stats.oldest_pending_at) : nullptr}};
}

}  // namespace vantory::commands::sync
