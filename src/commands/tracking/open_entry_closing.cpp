#include "commands/tracking/open_entry_closing.h"

#include <vector>

#include "app/log.h"
#include "commands/column_rules.h"
#include "commands/tracking/tracking_math.h"
#include "store/access.h"
#include "store/time_text.h"

namespace vantory::tracking {
namespace {

// The same statements with and without the owner condition, so that the
// per-user form is served by the user_id indexes.
std::string for_owner(std::string sql, const std::optional<std::string>& user_id) {
  return user_id ? sql + " AND user_id = ?1" : sql;
}

const char* entries_word(int64_t n) { return n == 1 ? "y" : "ies"; }

}  // namespace

int64_t finalize_zombie_entries(db::Connection& conn, const std::optional<std::string>& user_id) {
  auto stmt = conn.prepare(for_owner(
      "UPDATE time_entries SET is_active = 0, status = 'FINALIZED', updated_at = COALESCE(end_time, updated_at), "
      "last_heartbeat_at = COALESCE(end_time, last_heartbeat_at, updated_at) WHERE end_time IS NOT NULL AND "
      "(COALESCE(is_active, 0) != 0 OR status = 'RUNNING')",
      user_id));
  if (user_id) stmt.bind_all(*user_id);
  return stmt.exec();
}

int64_t close_open_entries(db::Connection& conn, const std::optional<std::string>& user_id) {
  // All open rows are read first, then closed one by one.
  std::vector<OpenEntry> open;
  {
    auto stmt = conn.prepare(for_owner(
        "SELECT id, start_time, start_at, duration_ms, duration FROM time_entries WHERE end_time IS NULL", user_id));
    if (user_id) stmt.bind_all(*user_id);
    while (stmt.step()) {
      // A row that cannot be read stays as it is; one bad row must not stop
      // the repair of the others (nor the start-up that runs it).
      if (stmt.column_type(0) != SQLITE_TEXT || stmt.column_type(1) != SQLITE_TEXT) {
        log::error("[DB] Left open time entry as it is: its id or start_time is not text");
        continue;
      }
      open.push_back({commands::strict_text(stmt, 0), commands::strict_text(stmt, 1), commands::lenient_int(stmt, 2),
                      commands::lenient_int(stmt, 3), commands::lenient_int(stmt, 4)});
    }
  }
  int64_t closed = 0;
  auto update = conn.prepare(
      "UPDATE time_entries SET start_at = COALESCE(start_at, ?2), end_at = COALESCE(end_at, ?3), end_time = ?4, "
      "duration = CASE WHEN duration IS NULL OR duration < ?5 THEN ?5 ELSE duration END, total_seconds = CASE WHEN "
      "total_seconds < ?5 THEN ?5 ELSE total_seconds END, duration_ms = CASE WHEN duration_ms < ?6 THEN ?6 ELSE "
      "duration_ms END, is_active = 0, status = 'FINALIZED', updated_at = ?4, last_heartbeat_at = ?4 WHERE id = ?1 "
      "AND end_time IS NULL");
  for (const OpenEntry& entry : open) {
    auto plan = plan_entry_close(entry, store::now_rfc3339());
    if (!plan) {
      log::error("[DB] Left open time entry {} as it is: its start cannot be read", entry.id);
      continue;
    }
    update.reset();
    update.bind_all(entry.id, plan->start_ms, plan->end_ms, plan->end_text, plan->length_s, plan->length_ms);
    update.exec();
    ++closed;
  }
  return closed;
}

void finalize_stale_time_entries() {
  auto handle = store::active_profile_connection();
  handle->with(
      [](db::Connection& conn) {
        int64_t zombies = finalize_zombie_entries(conn, std::nullopt);
        if (zombies > 0) {
          log::info("[DB] Repaired {} zombie time entr{} with finalized end_time", zombies, entries_word(zombies));
        }
        int64_t recovered = close_open_entries(conn, std::nullopt);
        if (recovered > 0) {
          log::info("[DB] Recovered {} open time entr{} on startup (closed to last checkpoint)", recovered,
                    entries_word(recovered));
        }
      },
      "Failed to lock database connection: poisoned lock: another task failed inside");
}

}  // namespace vantory::tracking
