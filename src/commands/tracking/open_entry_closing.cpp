/*
 * Repairs time entries at start-up under one hold of the profile's database lock: first the
 * zombies, then the entries still open, logging a count only when something changed.
 */
#include "commands/tracking/open_entry_closing.h"

#include "app/log.h"
#include "commands/tracking/time_entry_store.h"
#include "store/access.h"

namespace vantory::tracking {
namespace {

// Completes the "entr{}" in the log lines: 1 gives "entry", 0 or 2 gives "entries".
const char* entries_word(int64_t n) { return n == 1 ? "y" : "ies"; }

}  // namespace

void finalize_stale_time_entries() {
  auto handle = store::active_profile_connection();
  handle->with(
      [](db::Connection& conn) {
        // No owner is given, so the repair covers every user.
        int64_t zombies = commands::finalize_zombie_entries(conn, std::nullopt);
        if (zombies > 0) {
          log::info("[DB] Repaired {} zombie time entr{} with finalized end_time", zombies, entries_word(zombies));
        }
        int64_t recovered = commands::close_open_entries(conn, std::nullopt);
        if (recovered > 0) {
          log::info("[DB] Recovered {} open time entr{} on startup (closed to last checkpoint)", recovered,
                    entries_word(recovered));
        }
      },
      "Failed to lock database connection: poisoned lock: another task failed inside");
}

}  // namespace vantory::tracking
