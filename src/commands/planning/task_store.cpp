/*
 * Creates, edits, schedules, lists and deletes task rows, with each statement on the tasks table
 * limited to the owner's id. Writes first normalize and check their arguments, then store them,
 * then read the row back through require_task, so callers get what the table holds. A task's
 * finished state lives in both done_at and status, and update_task and schedule_task each set the
 * two together.
 */
#include "commands/planning/task_store.h"

#include <fmt/format.h>

#include "commands/planning/linked_rows.h"
#include "commands/planning/plan_store.h"
#include "commands/planning/planning_text.h"
#include "commands/planning/task_row.h"
#include "commands/store_call.h"
#include "store/access.h"
#include "store/ids.h"

namespace vantory::planning {
namespace {

using nlohmann::json;

// The emptiness check comes after normalizing, so a title that normalizes to nothing is refused as
// well.
std::string normalize_task_title(std::string_view title) {
  std::string name = normalize_plan_title(title);
  if (name.empty()) commands::refuse("A task needs a name.");
  return name;
}

// Zero means no estimate and is stored as NULL, the same as a missing value. Negative numbers and
// anything above 1440 minutes are refused.
std::optional<int64_t> checked_estimate(std::optional<int64_t> minutes) {
  if (!minutes || *minutes == 0) return std::nullopt;
  if (*minutes < 1 || *minutes > 1440) commands::refuse("An estimate is between 1 minute and 24 hours.");
  return minutes;
}

// The condition is pasted into the SQL, so it must be fixed text from this code; values go in
// through the bindings. It has to use ?1 for the owner, and ?2 exactly when `extra` is given.
json list_where(db::Connection& conn, const std::string& where_and_order, const std::string& owner,
                const std::optional<std::string>& extra) {
  auto stmt = conn.prepare(fmt::format("SELECT {} FROM tasks t WHERE {}", kTaskColumns, where_and_order));
  stmt.bind(1, owner);
  if (extra) stmt.bind(2, *extra);
  json tasks = json::array();
  while (stmt.step()) tasks.push_back(map_task_row(stmt));
  return tasks;
}

// Another user's task gives nullopt just like a missing one, so callers cannot tell the two apart.
std::optional<json> load_task(db::Connection& conn, const std::string& owner, const std::string& id) {
  auto stmt = conn.prepare(fmt::format("SELECT {} FROM tasks t WHERE t.id = ?1 AND t.user_id = ?2", kTaskColumns));
  stmt.bind_all(id, owner);
  if (!stmt.step()) return std::nullopt;
  return map_task_row(stmt);
}

json require_task(db::Connection& conn, const std::string& owner, const std::string& id) {
  auto task = load_task(conn, owner, id);
  if (!task) commands::refuse("Task not found.");
  return *task;
}

// Text of white space only counts as absent, so a blank form field is stored as NULL.
std::optional<std::string> opt_trimmed(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string value = trimmed(*text);
  if (value.empty()) return std::nullopt;
  return value;
}

// done_at for a task that is (or is not) done now: the first finish time stays.
std::optional<std::string> done_at_for(const json& task, bool done) {
  // Reopening a task clears its finish time, so finishing it again later records a new one.
  if (!done) return std::nullopt;
  if (!task["done_at"].is_null()) return task["done_at"].get<std::string>();
  return now_iso_ms();
}

}  // namespace

json insert_task(db::Connection& conn, const std::string& owner, std::string_view title,
                 const std::optional<std::string>& project_id, const std::optional<std::string>& block_id,
                 std::optional<int64_t> estimate) {
  std::string name = normalize_task_title(title);
  auto minutes = checked_estimate(estimate);
  auto block_key = opt_trimmed(block_id);
  std::optional<json> block;
  if (block_key) block = load_plan_block(conn, owner, *block_key);
  auto project = linked_row_id(conn, LinkedTable::projects, owner, project_id);
  // The block's project is only a fallback: a project resolved from the argument wins.
  if (!project && block && !(*block)["project_id"].is_null()) project = (*block)["project_id"].get<std::string>();
  std::string id = store::new_uuid_v4();
  std::string now = now_iso_ms();
  // Checks and lookups are finished before the transaction opens. It joins the two inserts, so a
  // failure in the second leaves no task without its checklist entry.
  db::Transaction tx(conn);
  conn.execute(
      "INSERT INTO tasks (id, user_id, project_id, title, estimate_minutes, created_at, updated_at) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6)",
      id, owner, project, name, minutes, now);
  // MAX without GROUP BY yields one row even for an empty checklist, where COALESCE turns its NULL
  // into position 0. With positions 0, 1 and 4 the new task gets 5.
  if (block_key) {
    conn.execute(
        "INSERT INTO plan_block_tasks (block_id, task_id, position) "
        "SELECT ?1, ?2, COALESCE(MAX(position) + 1, 0) FROM plan_block_tasks WHERE block_id = ?1",
        *block_key, id);
  }
  tx.commit();
  return require_task(conn, owner, id);
}

// Replaces the whole set of editable fields rather than merging: a missing estimate clears the
// stored one.
json update_task(db::Connection& conn, const std::string& owner, const std::string& id, std::string_view title,
                 const std::optional<std::string>& project_id, bool done, std::optional<int64_t> estimate) {
  // Loaded first both to refuse an unknown id and because done_at_for needs the earlier finish
  // time.
  json task = require_task(conn, owner, id);
  std::string name = normalize_task_title(title);
  auto minutes = checked_estimate(estimate);
  auto project = linked_row_id(conn, LinkedTable::projects, owner, project_id);
  auto done_at = done_at_for(task, done);
  conn.execute(
      "UPDATE tasks SET title = ?1, project_id = ?2, done_at = ?3, estimate_minutes = ?4, updated_at = ?5, "
      "status = CASE WHEN ?3 IS NOT NULL THEN 'done' WHEN status = 'done' THEN 'todo' ELSE status END "
      "WHERE id = ?6 AND user_id = ?7",
      name, project, done_at, minutes, now_iso_ms(), id, owner);
  return require_task(conn, owner, id);
}

// Overwrites day, slot and status together, so leaving out the day or the times clears them.
json schedule_task(db::Connection& conn, const std::string& owner, const std::string& id,
                   const std::optional<std::string>& planned_date, const std::optional<std::string>& start,
                   const std::optional<std::string>& end, std::string_view status_text) {
  json task = require_task(conn, owner, id);
  std::string status = trimmed(status_text);
  // The status is compared and stored in lower case without outer blanks, so " Doing " is accepted
  // as "doing".
  for (auto& c : status) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (status != "todo" && status != "doing" && status != "done") commands::refuse("A task is to do, doing or done.");
  auto day = opt_trimmed(planned_date);
  if (day && !has_day_shape(*day)) commands::refuse("The day must be a date (YYYY-MM-DD).");
  auto start_text = opt_trimmed(start);
  auto end_text = opt_trimmed(end);
  std::optional<std::string> start_time;
  std::optional<std::string> end_time;
  // From here on start and end are both present or both absent, which makes it enough to test
  // start_text before dereferencing both.
  if (start_text.has_value() != end_text.has_value()) commands::refuse("A task's time needs a start and an end.");
  if (start_text) {
    if (!day) commands::refuse("A task with a time needs a day.");
    std::tie(start_time, end_time) = validate_plan_times(*start_text, *end_text);
  }
  // Moving a task to done stamps the finish time or keeps the existing one; any other status
  // clears it.
  auto done_at = done_at_for(task, status == "done");
  conn.execute(
      "UPDATE tasks SET planned_date = ?1, start_time = ?2, end_time = ?3, status = ?4, done_at = ?5, updated_at = ?6 "
      "WHERE id = ?7 AND user_id = ?8",
      day, start_time, end_time, status, done_at, now_iso_ms(), id, owner);
  return require_task(conn, owner, id);
}

// The cutoff must be in the iso_ms_text form, because done_at is compared as text, and that
// fixed-width form sorts in time order. "IS NULL" sorts as 0 or 1, which puts tasks without a day,
// or without a time within a day, after the others. The id settles remaining ties, so the order is
// stable.
json list_listed_tasks(db::Connection& conn, const std::string& owner, const std::string& done_cutoff) {
  return list_where(conn,
                    "t.user_id = ?1 AND t.archived_at IS NULL AND (t.done_at IS NULL OR t.done_at >= ?2) "
                    "ORDER BY t.planned_date IS NULL, t.planned_date, t.start_time IS NULL, t.start_time, "
                    "t.position, t.created_at, t.id",
                    owner, done_cutoff);
}

json list_open_tasks(db::Connection& conn, const std::string& owner) {
  return list_where(conn,
                    "t.user_id = ?1 AND t.archived_at IS NULL AND t.done_at IS NULL "
                    "ORDER BY t.created_at ASC, t.id ASC",
                    owner, std::nullopt);
}

// The affected row count tells whether the id existed for this owner.
bool delete_task(db::Connection& conn, const std::string& owner, const std::string& id) {
  return conn.execute("DELETE FROM tasks WHERE id = ?1 AND user_id = ?2", id, owner) > 0;
}

}  // namespace vantory::planning
