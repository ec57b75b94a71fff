#pragma once
// Closing what an earlier run left running: zombies (an end time set, still
// marked running) and open entries (no end time), which close at their start
// plus their last saved length (time_entry_store). The start of an entry does
// it for its user inside its transaction; the start-up repair here does it for
// every user, each statement committing by itself.

namespace vantory::tracking {

// The start-up repair over the active profile's database, once per start.
// Its AppError ends the store's start-up.
void finalize_stale_time_entries();

}  // namespace vantory::tracking
