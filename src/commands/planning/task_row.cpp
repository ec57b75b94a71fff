/*
 * Turns a result row into the JSON object of a task, with SQL NULL in the optional columns
 * becoming JSON null.
 */
#include "commands/planning/task_row.h"

namespace vantory::planning {

// Columns are read by index, so the numbers must follow the order of kTaskColumns; a column added
// there needs its index and key here.
nlohmann::json map_task_row(const db::Statement& row) {
  auto opt_text = [&](int i) { return row.is_null(i) ? nlohmann::json(nullptr) : nlohmann::json(row.get_text(i)); };
  return nlohmann::json{
      {"id", row.get_text(0)},
      {"user_id", row.get_text(1)},
      {"project_id", opt_text(2)},
      {"title", row.get_text(3)},
      {"done_at", opt_text(4)},
      {"estimate_minutes", row.is_null(5) ? nlohmann::json(nullptr) : nlohmann::json(row.get_int64(5))},
      {"archived_at", opt_text(6)},
      {"created_at", row.get_text(7)},
      {"updated_at", row.get_text(8)},
      {"planned_date", opt_text(9)},
      {"start_time", opt_text(10)},
      {"end_time", opt_text(11)},
      {"status", row.get_text(12)},
      {"position", row.get_int64(13)},
  };
}

}  // namespace vantory::planning
