#pragma once
// Claiming a batch of due outbox events for upload: back-off by attempt, the
// attempt limit, stale claims taken again, the running entry held back, and
// only the newest open event of each entity sent.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/db.h"

namespace vantory::commands::sync {

// The values from before the claim.
struct SyncOutboxEvent {
  std::string id;
  std::string entity_type;
  std::string entity_id;
  std::string operation;
  std::optional<std::string> created_at;
  int64_t attempt_count = 0;
  std::optional<std::string> last_error;
  std::optional<std::string> payload;
};

// 200 when absent; otherwise clamped to 1..500.
int64_t claim_limit(std::optional<int64_t> requested);

// In one transaction: selects the due events (failed first, then pending,
// then stale syncing; each by created_at, then id), marks the older open
// events of each selected entity synced, and marks the selected ones syncing
// with `now` as their attempt time.
std::vector<SyncOutboxEvent> claim_outbox_events(db::Connection& conn, const std::string& owner, int64_t limit,
                                                 const std::string& now);

nlohmann::json to_json(const SyncOutboxEvent& event);

}  // namespace vantory::commands::sync
