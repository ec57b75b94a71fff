/*
 * Picks the outbox events that are due for upload and marks them as taken within one transaction.
 * The batch is first read into memory; then, for each event, the older open events of its entity
 * are closed and the event becomes "syncing" with a new `last_attempt_at`. That time later tells
 * whether an unanswered claim has gone stale. The returned events hold the values read before the
 * claim, so their attempt count and error describe earlier attempts.
 */
#include "commands/sync/outbox_claim.h"

#include <algorithm>

#include "commands/sync/outbox_stats.h"

namespace vantory::commands::sync {
namespace {

// A "syncing" event nobody answered within five minutes.
constexpr const char* kStaleClaim =
    "(so.last_attempt_at IS NULL OR julianday(so.last_attempt_at) < julianday('now', '-5 minutes'))";

// A failed event's wait after its last attempt, by attempt count.
constexpr const char* kBackOffElapsed =
    "(so.last_attempt_at IS NULL OR julianday(so.last_attempt_at) <= julianday('now', '-' || "
    "CASE WHEN COALESCE(so.attempt_count, 0) <= 1 THEN 5 WHEN so.attempt_count = 2 THEN 10 "
    "WHEN so.attempt_count = 3 THEN 20 WHEN so.attempt_count = 4 THEN 40 ELSE 80 END || ' minutes'))";

// Yields at most one event per entity, the newest open one by `created_at` and then by id; an
// older event stays behind even while the newest is not due yet. A failed event with three
// attempts, the last at 12:00, is due from 12:20, and one that reached the limit in ?3 is no
// longer picked. Failed events come first, then pending ones, then stale claims.
std::string select_claimable() {
  return std::string(
             "SELECT so.id, so.entity_type, so.entity_id, so.operation, so.created_at, so.attempt_count, "
             "so.last_error, so.payload_json FROM sync_outbox so WHERE so.local_profile_id = ?1 "
             // Open events only, so the index range skips the acknowledged history (a year's is
             // hundreds of thousands of rows); the terms below decide which of them are due.
             "AND so.status IN ('pending', 'failed', 'syncing') AND ("
             "so.status = 'pending' "
             "OR (so.status = 'failed' AND COALESCE(so.attempt_count, 0) < ?3 AND ") +
         kBackOffElapsed + ") OR (so.status = 'syncing' AND " + kStaleClaim + ")) AND NOT " + kHeldBackUpsert +
         " AND NOT EXISTS (SELECT 1 FROM sync_outbox n WHERE n.local_profile_id = so.local_profile_id "
         "AND n.entity_type = so.entity_type AND n.entity_id = so.entity_id "
         "AND n.status IN ('pending', 'syncing', 'failed') "
         "AND (COALESCE(n.created_at, '') > COALESCE(so.created_at, '') "
         "OR (COALESCE(n.created_at, '') = COALESCE(so.created_at, '') AND n.id > so.id))) "
         "ORDER BY CASE so.status WHEN 'failed' THEN 0 WHEN 'pending' THEN 1 ELSE 2 END, so.created_at ASC, "
         "so.id ASC LIMIT ?2";
}

// Older open events of the claimed one's entity count as done: the newest
// carries the entity's current state. A fresh claim is left alone.
std::string supersede_older() {
  // Uses the same order as the select, with a NULL `created_at` as the oldest and ties split by
  // id, so the claimed event never counts as older than itself. The alias `so` is required by the
  // shared stale-claim condition.
  return std::string(
             "UPDATE sync_outbox AS so SET status = 'synced', synced_at = ?6, last_error = NULL "
             "WHERE so.local_profile_id = ?1 AND so.entity_type = ?2 AND so.entity_id = ?3 AND so.id <> ?4 "
             "AND (so.status IN ('pending', 'failed') OR (so.status = 'syncing' AND ") +
         kStaleClaim +
         ")) AND (COALESCE(so.created_at, '') < COALESCE(?5, '') "
         "OR (COALESCE(so.created_at, '') = COALESCE(?5, '') AND so.id < ?4))";
}

}  // namespace

int64_t claim_limit(std::optional<int64_t> requested) {
  // No request means 200; a request of 0 becomes 1 and one of 900 becomes 500.
  if (!requested) return 200;
  return std::clamp<int64_t>(*requested, 1, 500);
}

std::vector<SyncOutboxEvent> claim_outbox_events(db::Connection& conn, const std::string& owner, int64_t limit,
                                                 const std::string& now) {
  db::Transaction tx(conn);
  std::vector<SyncOutboxEvent> events;
  {
    // The inner scope ends the select before the updates below change the rows it reads.
    auto select = conn.prepare(select_claimable());
    select.bind_all(owner, limit, kAttemptLimit);
    while (select.step()) {
      events.push_back({select.get_text(0), select.get_text(1), select.get_text(2), select.get_text(3),
                        select.get_opt_text(4), select.get_opt_int64(5).value_or(0), select.get_opt_text(6),
                        select.get_opt_text(7)});
    }
  }
  auto supersede = conn.prepare(supersede_older());
  auto claim = conn.prepare(
      "UPDATE sync_outbox SET status = 'syncing', last_attempt_at = ?3, last_error = NULL "
      "WHERE local_profile_id = ?1 AND id = ?2 AND status IN ('pending', 'syncing', 'failed')");
  // Each event here belongs to a different entity, so closing the older ones cannot touch another
  // event of this batch.
  for (const SyncOutboxEvent& event : events) {
    supersede.bind_all(owner, event.entity_type, event.entity_id, event.id, event.created_at, now);
    supersede.exec();
    supersede.reset();
    claim.bind_all(owner, event.id, now);
    claim.exec();
    claim.reset();
  }
  tx.commit();
  return events;
}

nlohmann::json to_json(const SyncOutboxEvent& event) {
  // Empty values become JSON null, so every key is present. The payload goes out as the stored
  // text, not as a nested object.
  auto text_or_null = [](const std::optional<std::string>& v) { return v ? nlohmann::json(*v) : nullptr; };
  return {{"id", event.id},
          {"entityType", event.entity_type},
          {"entityId", event.entity_id},
          {"operation", event.operation},
          {"createdAt", text_or_null(event.created_at)},
          {"attemptCount", event.attempt_count},
          {"lastError", text_or_null(event.last_error)},
          {"payload", text_or_null(event.payload)}};
}

}  // namespace vantory::commands::sync
