/*
 * Reads and edits plan blocks together with their task checklists, returning blocks as JSON.
 * Writers check their input, change the rows and then answer through load_plan_block, so the
 * caller gets what is stored rather than what was sent. Queries on plan_blocks carry the owner,
 * but the checklist queries go by block id alone and rely on the block having been checked first.
 * Blocks whose source is "calendar" are guarded against edits and deletion here.
 */
#include "commands/planning/plan_store.h"

#include <fmt/format.h>

#include <set>

#include "commands/planning/linked_rows.h"
#include "commands/planning/owner_rows.h"
#include "commands/planning/planning_text.h"
#include "commands/planning/task_row.h"
#include "commands/store_call.h"
#include "store/access.h"
#include "store/ids.h"

namespace vantory::planning {
namespace {

using nlohmann::json;

// map_plan_block_row reads these columns by position, so the order here and the indexes there must
// change together.
constexpr const char* kBlockColumns =
    "id, user_id, project_id, title, start_time, end_time, source, feed_id, external_id, created_at, updated_at";

// The tasks member starts out empty; list_plan_blocks_in_range and load_plan_block fill it
// afterwards.
json map_plan_block_row(const db::Statement& row) {
  auto opt_text = [&](int i) { return row.is_null(i) ? json(nullptr) : json(row.get_text(i)); };
  return json{{"id", row.get_text(0)},         {"user_id", row.get_text(1)},     {"project_id", opt_text(2)},
              {"title", row.get_text(3)},      {"start_time", row.get_text(4)},  {"end_time", row.get_text(5)},
              {"source", row.get_text(6)},     {"feed_id", opt_text(7)},         {"external_id", opt_text(8)},
              {"created_at", row.get_text(9)}, {"updated_at", row.get_text(10)}, {"tasks", json::array()}};
}

// An archived task is hidden by the query while its link row stays, so it shows up again in its
// old position once unarchived. Creation time and id settle equal positions.
json list_block_tasks(db::Connection& conn, const std::string& block_id) {
  auto stmt =
      conn.prepare(fmt::format("SELECT {} FROM plan_block_tasks bt JOIN tasks t ON t.id = bt.task_id WHERE bt.block_id "
                               "= ?1 AND t.archived_at IS NULL "
                               "ORDER BY bt.position ASC, t.created_at ASC, t.id ASC",
                               kTaskColumns));
  stmt.bind(1, block_id);
  json tasks = json::array();
  while (stmt.step()) tasks.push_back(map_task_row(stmt));
  return tasks;
}

}  // namespace

json list_plan_blocks_in_range(db::Connection& conn, const std::string& owner, const std::string& lower,
                               const std::string& upper) {
  // The bounds are half-open: for a range from 10:00 to 12:00 a block from 09:00 to 10:00 is out,
  // and one from 09:30 to 10:30 is in. The test compares text, so bounds and stored times need the
  // same format.
  json blocks = owner_rows_in_range(conn, "plan_blocks", kBlockColumns, "start_time < ?3 AND end_time > ?2",
                                    "start_time", owner, lower, upper, map_plan_block_row);
  // Checklists are loaded once the block query has finished, with one further query per block.
  for (auto& block : blocks) block["tasks"] = list_block_tasks(conn, block["id"].get<std::string>());
  return blocks;
}

json insert_plan_block(db::Connection& conn, const std::string& owner, const std::optional<std::string>& project_id,
                       std::string_view title, std::string_view start, std::string_view end) {
  // Times are checked before the insert, so a refusal leaves no row behind.
  auto [start_time, end_time] = validate_plan_times(start, end);
  auto project = linked_row_id(conn, LinkedTable::projects, owner, project_id);
  std::string id = store::new_uuid_v4();
  std::string now = now_iso_ms();
  // The source 'vantory' sets the block apart from calendar ones, which leaves it open to edits
  // and deletion. ?7 is used twice, so both timestamps start out equal.
  conn.execute(
      "INSERT INTO plan_blocks (id, user_id, project_id, title, start_time, end_time, source, created_at, updated_at) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, 'vantory', ?7, ?7)",
      id, owner, project, normalize_plan_title(title), start_time, end_time, now);
  return load_plan_block(conn, owner, id);
}

json update_plan_block(db::Connection& conn, const std::string& owner, const std::string& id,
                       const std::optional<std::string>& project_id, std::string_view title, std::string_view start,
                       std::string_view end) {
  // Loading first refuses a missing or foreign block before anything else is looked at, and gives
  // the stored values for the calendar check.
  json stored = load_plan_block(conn, owner, id);
  auto [start_time, end_time] = validate_plan_times(start, end);
  std::string new_title = normalize_plan_title(title);
  // The comparison uses the normalized title and the validated times, so "Team  sync" with two
  // blanks does not count as a change to a stored "Team sync". A calendar block sent back
  // unchanged passes, which is how its project can be set.
  if (stored["source"] == "calendar" &&
      (stored["start_time"] != start_time || stored["end_time"] != end_time || stored["title"] != new_title)) {
    commands::refuse("This block comes from your calendar. Change its time there.");
  }
  // An id that links nothing clears the block's project; the earlier one is not kept.
  auto project = linked_row_id(conn, LinkedTable::projects, owner, project_id);
  conn.execute(
      "UPDATE plan_blocks SET project_id = ?1, title = ?2, start_time = ?3, end_time = ?4, updated_at = ?5 "
      "WHERE id = ?6 AND user_id = ?7",
      project, new_title, start_time, end_time, now_iso_ms(), id, owner);
  return load_plan_block(conn, owner, id);
}

bool delete_plan_block(db::Connection& conn, const std::string& owner, const std::string& id) {
  // The source is read before the delete to tell two cases apart: no such block answers false,
  // while a calendar block is refused.
  auto source = conn.prepare("SELECT source FROM plan_blocks WHERE id = ?1 AND user_id = ?2");
  source.bind_all(id, owner);
  if (!source.step()) return false;
  if (source.get_text(0) == "calendar") commands::refuse("This block comes from your calendar. Remove it there.");
  return conn.execute("DELETE FROM plan_blocks WHERE id = ?1 AND user_id = ?2", id, owner) > 0;
}

json replace_plan_block_tasks(db::Connection& conn, const std::string& owner, const std::string& block_id,
                              const std::vector<std::string>& task_ids) {
  // The result is dropped on purpose; the call is there to refuse a block the owner lacks, since
  // the delete below goes by block id alone.
  load_plan_block(conn, owner, block_id);
  // The delete and the inserts are committed together, so the emptied checklist is not left behind
  // when an insert fails.
  db::Transaction tx(conn);
  conn.execute("DELETE FROM plan_block_tasks WHERE block_id = ?1", block_id);
  std::set<std::string> seen;
  int64_t position = 0;
  for (const auto& raw : task_ids) {
    std::string id = trimmed(raw);
    // Ids are compared after trimming, so "a" and " a " count as one and the first place in the
    // list wins.
    if (id.empty() || !seen.insert(id).second) continue;
    // Given a, a, x, b with x belonging to someone else, the checklist becomes a at 0 and b at 1.
    if (conn.query_int64("SELECT EXISTS(SELECT 1 FROM tasks WHERE id = ?1 AND user_id = ?2 AND archived_at IS NULL)",
                         id, owner) == 0) {
      continue;
    }
    conn.execute("INSERT INTO plan_block_tasks (block_id, task_id, position) VALUES (?1, ?2, ?3)", block_id, id,
                 position);
    // The position moves on just after an insert, so skipped ids leave no gaps.
    ++position;
  }
  tx.commit();
  return load_plan_block(conn, owner, block_id);
}

std::string normalize_plan_title(std::string_view title) { return collapse_words(title, 200); }

json load_plan_block(db::Connection& conn, const std::string& owner, const std::string& block_id) {
  auto stmt = conn.prepare(fmt::format("SELECT {} FROM plan_blocks WHERE id = ?1 AND user_id = ?2", kBlockColumns));
  stmt.bind_all(block_id, owner);
  // Another owner's block gives the same message as a missing one, so the answer does not reveal
  // that it exists.
  if (!stmt.step()) commands::refuse("Block not found.");
  json block = map_plan_block_row(stmt);
  block["tasks"] = list_block_tasks(conn, block_id);
  return block;
}

}  // namespace vantory::planning
