#pragma once
// A `tasks` row as every task command and every block checklist returns it.
#include <nlohmann/json.hpp>

#include "store/db.h"

namespace vantory::planning {

// The fourteen task columns in table order, qualified with the alias `t`.
inline constexpr const char* kTaskColumns =
    "t.id, t.user_id, t.project_id, t.title, t.done_at, t.estimate_minutes, t.archived_at, t.created_at, t.updated_at, "
    "t.planned_date, t.start_time, t.end_time, t.status, t.position";

// Reads one row of kTaskColumns.
nlohmann::json map_task_row(const db::Statement& row);

}  // namespace vantory::planning
