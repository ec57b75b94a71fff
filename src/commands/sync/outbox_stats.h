#pragma once
// How the outbox of one owner stands: events waiting, held back while
// tracking is live, retrying and dead.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "store/db.h"

namespace vantory::commands::sync {

// Failed events with this many attempts are dead: never claimed again.
inline constexpr int64_t kAttemptLimit = 10;

// SQL condition on an outbox row aliased `so`: an upsert of a time entry that
// is still open, or of the activity entry of such an entry. Its upload waits
// until the entry is finalised.
extern const char* const kHeldBackUpsert;

struct SyncOutboxStats {
  int64_t pending_count = 0;   // pending and not held back
  int64_t deferred_count = 0;  // pending and held back
  int64_t failed_count = 0;    // failed, will be retried
  int64_t dead_count = 0;      // failed with the attempt limit reached
  std::optional<std::string> oldest_pending_at;
};

// One query over the owner's events; changes nothing.
SyncOutboxStats load_outbox_stats(db::Connection& conn, const std::string& owner);

nlohmann::json to_json(const SyncOutboxStats& stats);

}  // namespace vantory::commands::sync
