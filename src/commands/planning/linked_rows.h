#pragma once
// Optional links of planning rows to other rows of the same owner.
#include <optional>
#include <string>

#include "store/db.h"

namespace vantory::planning {

// The tables a planning row may point at. Their names come from this list
// only, never from outside input.
enum class LinkedTable { time_entries, projects };

// The trimmed id when a row of `table` with that id belongs to the owner;
// nothing for an absent or blank id or an id without such a row.
std::optional<std::string> linked_row_id(db::Connection& conn, LinkedTable table, const std::string& owner,
                                         const std::optional<std::string>& id);

}  // namespace vantory::planning
