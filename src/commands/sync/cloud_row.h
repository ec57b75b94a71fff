#pragma once
// Writing one pulled cloud row of one entity type into the active profile's
// database, inside the batch's transaction: newer wins by `updated_at`, a
// cloud deletion removes the local row (never the entry running here), an
// upsert stores the cloud's columns with `synced` = 1, and the outbox events
// that the write itself queued are removed so that nothing pulled travels back.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "commands/sync/cloud_row_statements.h"

namespace vantory::commands::sync {

enum class RowOutcome {
  Applied,
  Skipped,
  // The row waits for a later pull, which reads it again: a pulled open time
  // entry while another entry is open here (the one-open-entry rule keeps the
  // local one), or a row whose parent (an entry's project, an activity or app
  // entry's time entry) is not here yet.
  Deferred,
};

// `owner` is the verified active user id; `row` a JSON object. Failures throw
// AppError (the readers' texts, "unsupported cloud sync entity type: {}", or
// the database's own text); the caller fails the whole batch with them.
RowOutcome apply_cloud_row(StatementCache& sql, const std::string& owner, std::string_view entity_type,
                           const nlohmann::json& row);

}  // namespace vantory::commands::sync
