#pragma once
// Pulled rows that wait for a parent this device does not hold: a time entry
// for its project, an activity or app entry for its time entry. A waiting row
// is deferred (the pull's cursor stays before it, so the next pull reads it
// again) for at most kPullsBeforeSettling pulls. Then it is settled as if its
// parent were gone: a time entry is stored without its project, an activity or
// app entry is passed over, and the cursor moves on. A parent whose upload was
// refused for good never arrives, and nothing after the row may wait on it for
// ever. The settled row is kept, so that a parent arriving after all mends it:
// the row is applied again then, with its parent.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/sync/cloud_row_statements.h"

namespace vantory::commands::sync {

// As many pulls as an upload has tries before it counts as dead.
constexpr int kPullsBeforeSettling = 10;

// Creates the table of waiting rows when the profile has none yet.
void ensure_pull_waits(StatementCache& sql);

// Records one more pull in which the row waited for its parent (the row as
// pulled this time); answers how many pulls it has waited, this one included.
int note_pull_wait(StatementCache& sql, std::string_view owner, std::string_view type, std::string_view id,
                   std::string_view parent_type, std::string_view parent_id, const nlohmann::json& row);
// The row was settled without its parent (stored without it, or passed over).
void settle_pull_wait(StatementCache& sql, std::string_view owner, std::string_view type, std::string_view id);
// The row no longer waits (stored with its parent, or its parent is gone).
void end_pull_wait(StatementCache& sql, std::string_view owner, std::string_view type, std::string_view id);

// The settled rows of this parent, to apply again now that it is here: (entity
// type, row) each. Their waits end.
std::vector<std::pair<std::string, nlohmann::json>> take_settled_waiters(StatementCache& sql, std::string_view owner,
                                                                         std::string_view parent_type,
                                                                         std::string_view parent_id);

}  // namespace vantory::commands::sync
