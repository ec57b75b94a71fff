/*
 * Sends planning and notes calls with a foreign userId to a running host, then reads the profile
 * database to see that the stored rows are unchanged. The rows are created first, so the refused
 * calls carry ids that exist and a refusal cannot be put down to a missing row. The last calls
 * show which user ids are accepted.
 */
#include <gtest/gtest.h>

#include "planning_host.h"

namespace vantory::test {
namespace {

using nlohmann::json;

class PlanningGuardTest : public PlanningHostTest {};

// Every planning and notes command refuses a user id that is not the active
// user's, and changes nothing.
TEST_F(PlanningGuardTest, EveryCommandRefusesAForeignUser) {
  std::string task = ok("create_task_local", {{"title", "t"}})["id"];
  std::string block =
      ok("create_plan_block_local",
         {{"title", "b"}, {"startTime", "2026-03-01T09:00:00Z"}, {"endTime", "2026-03-01T10:00:00Z"}})["id"];
  std::string note = ok("create_workbook_note_local", {{"body", "n"}})["id"];
  const std::pair<const char*, json> calls[] = {
      {"get_plan_blocks_range_local", {{"startDate", "2026-03-01"}, {"endDate", "2026-03-01"}}},
      {"create_plan_block_local",
       {{"title", "x"}, {"startTime", "2026-03-01T09:00:00Z"}, {"endTime", "2026-03-01T10:00:00Z"}}},
      {"update_plan_block_local",
       {{"id", block}, {"title", "x"}, {"startTime", "2026-03-01T09:00:00Z"}, {"endTime", "2026-03-01T10:00:00Z"}}},
      {"delete_plan_block_local", {{"id", block}}},
      {"set_plan_block_tasks_local", {{"blockId", block}, {"taskIds", {task}}}},
      {"get_tasks_local", json::object()},
      {"get_open_tasks_local", json::object()},
      {"create_task_local", {{"title", "x"}}},
      {"update_task_local", {{"id", task}, {"title", "x"}, {"done", true}}},
      {"schedule_task_local", {{"id", task}, {"status", "done"}}},
      {"delete_task_local", {{"id", task}}},
      {"create_workbook_note_local", {{"body", "x"}}},
      {"update_workbook_note_local", {{"id", note}, {"body", "x"}}},
      {"delete_workbook_note_local", {{"id", note}}},
      {"get_workbook_notes_range_local", {{"startDate", "2026-03-01"}, {"endDate", "2026-03-01"}}},
  };
  // auto copies each pair, so userId can be added to args although calls is const.
  for (auto [cmd, args] : calls) {
    args["userId"] = "someone-else";
    EXPECT_EQ(error(cmd, args), kForeignUser) << cmd;
  }
  auto db = profile_db();
  // The refused update, schedule and delete calls would have renamed, finished or removed this
  // row.
  EXPECT_EQ(db.query_int64("SELECT COUNT(*) FROM tasks WHERE title = 't' AND done_at IS NULL"), 1);
  EXPECT_EQ(db.query_int64("SELECT COUNT(*) FROM plan_blocks WHERE title = 'b'"), 1);
  // set_plan_block_tasks_local was sent a real block and task, so a link row here would mean that
  // it ran.
  EXPECT_EQ(db.query_int64("SELECT COUNT(*) FROM plan_block_tasks"), 0);
  EXPECT_EQ(db.query_opt_text("SELECT body FROM workbook_notes"), "n");
  // The active user's own id and the placeholder both pass.
  std::string owner = db.query_opt_text("SELECT id FROM user_profile LIMIT 1").value_or("");
  // One task in the answer also shows that the refused create_task_local stored nothing, as its
  // title x would have made a second.
  EXPECT_EQ(ok("get_tasks_local", {{"userId", owner}}).size(), 1u);
  EXPECT_EQ(ok("get_tasks_local", {{"userId", "local-user"}}).size(), 1u);
}

}  // namespace
}  // namespace vantory::test
