/*
 * Finds a statement by its SQL text, prepares it on a miss and resets it before lending it out.
 */
#include "commands/sync/cloud_row_statements.h"

namespace vantory::commands::sync {

StatementCache::Lease StatementCache::get(std::string_view sql) {
  auto it = statements_.find(sql);
  if (it == statements_.end()) it = statements_.emplace(std::string(sql), conn_.prepare(sql)).first;
  it->second.reset();
  return Lease(it->second);
}

}  // namespace vantory::commands::sync
