#pragma once
// Plan block rows with their checklists, as the plan and task commands read
// and edit them. All of it runs on the caller's locked connection.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/db.h"

namespace vantory::planning {

// Unicode white-space runs become one blank; at most 200 characters.
std::string normalize_plan_title(std::string_view title);
// The owner's block with its unarchived tasks in checklist order; refused
// with "Block not found." when there is none.
nlohmann::json load_plan_block(db::Connection& conn, const std::string& owner, const std::string& block_id);

// The owner's blocks overlapping [lower, upper), each with its checklist, the
// earliest first.
nlohmann::json list_plan_blocks_in_range(db::Connection& conn, const std::string& owner, const std::string& lower,
                                         const std::string& upper);
// A new block of this app; a project id the owner lacks links nothing.
nlohmann::json insert_plan_block(db::Connection& conn, const std::string& owner,
                                 const std::optional<std::string>& project_id, std::string_view title,
                                 std::string_view start, std::string_view end);
// A calendar block keeps its title and times; only its project changes.
nlohmann::json update_plan_block(db::Connection& conn, const std::string& owner, const std::string& id,
                                 const std::optional<std::string>& project_id, std::string_view title,
                                 std::string_view start, std::string_view end);
// False when there was no such block; a calendar block is refused.
bool delete_plan_block(db::Connection& conn, const std::string& owner, const std::string& block_id);
// The checklist becomes the given tasks in order: blank, repeated, foreign and
// archived ids are skipped.
nlohmann::json replace_plan_block_tasks(db::Connection& conn, const std::string& owner, const std::string& block_id,
                                        const std::vector<std::string>& task_ids);

}  // namespace vantory::planning
