#pragma once
// Whole-outbox marks for an upload of the complete snapshot at once.
#include <string>

#include "store/db.h"

namespace vantory::commands::sync {

// Every pending or failed event of the owner becomes syncing.
void mark_snapshot_syncing(db::Connection& conn, const std::string& owner, const std::string& now);
// In one transaction: every synced row of the owner (the profile row
// included) gets synced = 1, then every open event becomes synced.
// Tombstones stay as they are.
void mark_snapshot_synced(db::Connection& conn, const std::string& owner, const std::string& now);
// Every open event of the owner becomes failed with one more attempt and the error.
void mark_snapshot_failed(db::Connection& conn, const std::string& owner, const std::string& error,
                          const std::string& now);

}  // namespace vantory::commands::sync
