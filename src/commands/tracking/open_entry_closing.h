#pragma once
// Closing what an earlier run or an earlier start left running: zombies
// (an end time set, still marked running) and open entries (no end time),
// which close at their start plus their last saved length. The start of an
// entry does it for its user inside its transaction; the start-up repair does
// it for every user, each statement committing by itself.
#include <cstdint>
#include <optional>
#include <string>

#include "store/db.h"

namespace vantory::tracking {

// Finalises the zombies of one user (or of every user); returns their count.
int64_t finalize_zombie_entries(db::Connection& conn, const std::optional<std::string>& user_id);

// Closes the open entries of one user (or of every user) to their last
// checkpoint; an entry whose start cannot be read stays open and is not
// counted. Returns how many were closed.
int64_t close_open_entries(db::Connection& conn, const std::optional<std::string>& user_id);

// The start-up repair over the active profile's database, once per start.
// Its AppError ends the store's start-up.
void finalize_stale_time_entries();

}  // namespace vantory::tracking
