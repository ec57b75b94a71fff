#pragma once
// Plan blocks: planned slots on the calendar with an ordered task checklist.
#include <nlohmann/json.hpp>

#include <string>

#include "ipc/body_table.h"
#include "store/db.h"

namespace vantory::commands {

void attach_plan_local(ipc::BodyTable& table);

}  // namespace vantory::commands

namespace vantory::planning {

// Unicode white-space runs become one blank; at most 200 characters.
std::string normalize_plan_title(std::string_view title);
// The owner's block with its unarchived tasks in checklist order; refused
// with "Block not found." when there is none.
nlohmann::json load_plan_block(db::Connection& conn, const std::string& owner, const std::string& block_id);

}  // namespace vantory::planning
