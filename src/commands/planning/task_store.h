#pragma once
// Task rows as the task commands read and edit them. All of it runs on the
// caller's locked connection.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/db.h"

namespace vantory::planning {

// The owner's unarchived tasks not done before the cutoff, by day, time slot
// and board position.
nlohmann::json list_listed_tasks(db::Connection& conn, const std::string& owner, const std::string& done_cutoff);
// The owner's unarchived tasks not done, the oldest first.
nlohmann::json list_open_tasks(db::Connection& conn, const std::string& owner);

// A new task, put last on the block's checklist when a block is named; it
// takes the block's project when it names none of its own.
nlohmann::json insert_task(db::Connection& conn, const std::string& owner, std::string_view title,
                           const std::optional<std::string>& project_id, const std::optional<std::string>& block_id,
                           std::optional<int64_t> estimate);
nlohmann::json update_task(db::Connection& conn, const std::string& owner, const std::string& id,
                           std::string_view title, const std::optional<std::string>& project_id, bool done,
                           std::optional<int64_t> estimate);
// The task's day, time slot and board status.
nlohmann::json schedule_task(db::Connection& conn, const std::string& owner, const std::string& id,
                             const std::optional<std::string>& planned_date, const std::optional<std::string>& start,
                             const std::optional<std::string>& end, std::string_view status_text);
// False when there was no such task.
bool delete_task(db::Connection& conn, const std::string& owner, const std::string& id);

}  // namespace vantory::planning
