/*
 * Drives the task commands through a host process and checks the JSON they answer, going to the
 * profile database where the answer does not show enough. Tests build their rows through the
 * fixture's helpers, then change or list them. SQL sets creation times, finish times in the past
 * and the archive mark. Each TEST_F gets its own fixture object, so its own data folder and host,
 * and counts and positions start from nothing.
 */
#include <gtest/gtest.h>

#include <regex>

#include "planning_host.h"

namespace vantory::test {
namespace {

using nlohmann::json;

// regex_match has to match the whole string, so extra fraction digits or an offset such as +00:00
// fail.
const std::regex kIsoMs(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");

class TasksTest : public PlanningHostTest {
 protected:
  json create(json args) { return ok("create_task_local", args); }
  json schedule(const std::string& id, json args) {
    args["id"] = id;
    return ok("schedule_task_local", args);
  }
  std::string schedule_error(const std::string& id, json args) {
    args["id"] = id;
    return error("schedule_task_local", args);
  }
  // The title is sent with each update, so a call that leaves it out renames the task to Task.
  json update(const std::string& id, bool done, const std::string& title = "Task") {
    return ok("update_task_local", {{"id", id}, {"title", title}, {"done", done}});
  }
};

TEST_F(TasksTest, CreateNormalisesTitleAndChecksTheEstimate) {
  // Outer whitespace goes, and each inner run of spaces, tabs and newlines becomes one space.
  auto t = create({{"title", "  Write \t the\n\n report  "}});
  EXPECT_EQ(t["title"], "Write the report");
  EXPECT_EQ(t["status"], "todo");
  EXPECT_EQ(t["position"], 0);
  EXPECT_TRUE(t["planned_date"].is_null() && t["start_time"].is_null() && t["done_at"].is_null() &&
              t["estimate_minutes"].is_null());
  EXPECT_TRUE(std::regex_match(t["created_at"].get<std::string>(), kIsoMs));
  EXPECT_EQ(create({{"title", std::string(250, 'y')}})["title"], std::string(200, 'y'));
  EXPECT_EQ(error("create_task_local", {{"title", " \t\n"}}), "A task needs a name.");

  struct Case {
    int64_t minutes;
    json stored;
  };
  // Zero means no estimate and is stored as null; 1 and 1440 (24 * 60) are the accepted ends, so
  // 1441 just fails.
  for (const Case& c : {Case{0, nullptr}, Case{1, 1}, Case{1440, 1440}}) {
    EXPECT_EQ(create({{"title", "e"}, {"estimateMinutes", c.minutes}})["estimate_minutes"], c.stored) << c.minutes;
  }
  for (int64_t bad : {1441, -5}) {
    EXPECT_EQ(error("create_task_local", {{"title", "e"}, {"estimateMinutes", bad}}),
              "An estimate is between 1 minute and 24 hours.");
  }
  EXPECT_EQ(error("get_tasks_local", {{"userId", "intruder"}}), kForeignUser);
  // Five rows: the report, the cut title and the three good estimates. The refused creates stored
  // nothing.
  EXPECT_EQ(ok("get_tasks_local", {{"userId", "local-user"}}).size(), 5u);
}

TEST_F(TasksTest, CreateIntoABlockAppendsAndBorrowsItsProject) {
  std::string p = project("Book");
  auto block = ok(
      "create_plan_block_local",
      {{"title", "b"}, {"projectId", p}, {"startTime", "2026-03-01T09:00:00Z"}, {"endTime", "2026-03-01T10:00:00Z"}});
  std::string block_id = block["id"];
  EXPECT_EQ(error("create_task_local", {{"title", "x"}, {"blockId", "missing"}}), "Block not found.");
  // A missing block fails the whole call: no loose task is left behind.
  EXPECT_EQ(profile_db().query_int64("SELECT COUNT(*) FROM tasks"), 0);

  // The block id is trimmed before the lookup, and the block's project replaces the one sent, so
  // "unknown" is not used.
  auto first = create({{"title", "one"}, {"blockId", " " + block_id + " "}, {"projectId", "unknown"}});
  EXPECT_EQ(first["project_id"], p);
  create({{"title", "two"}, {"blockId", block_id}});
  create({{"title", "three"}, {"blockId", block_id}});
  create({{"title", "four"}, {"blockId", block_id}});
  // New tasks go to the end of the checklist, so four creates give positions 0 to 3.
  EXPECT_EQ(profile_db().query_opt_text(
                "SELECT group_concat(position) FROM (SELECT position FROM plan_block_tasks ORDER BY position)"),
            "0,1,2,3");
  // A blank block id counts as no block. The task's own project id is then used, and one that
  // matches no project becomes null without an error.
  EXPECT_TRUE(create({{"title", "loose"}, {"blockId", "  "}, {"projectId", "unknown"}})["project_id"].is_null());
}

TEST_F(TasksTest, DoneStateFollowsUpdates) {
  std::string id = create({{"title", "t"}})["id"];
  auto done = update(id, true);
  EXPECT_EQ(done["status"], "done");
  ASSERT_TRUE(done["done_at"].is_string());
  EXPECT_EQ(update(id, true)["done_at"], done["done_at"]);  // the first finish stays
  auto undone = update(id, false);
  EXPECT_EQ(undone["status"], "todo");
  EXPECT_TRUE(undone["done_at"].is_null());

  // done = false reopens only a finished task; one in doing keeps its status, so a rename does not
  // lose progress.
  schedule(id, {{"status", "doing"}});
  auto still_doing = update(id, false, "renamed");
  EXPECT_EQ(still_doing["status"], "doing");
  EXPECT_EQ(still_doing["title"], "renamed");
  EXPECT_EQ(error("update_task_local", {{"id", "missing"}, {"title", "t"}, {"done", true}}), "Task not found.");
}

TEST_F(TasksTest, ScheduleChecksInOrderAndStoresUtc) {
  std::string id = create({{"title", "t"}})["id"];
  // Status and day are trimmed and the status is lower-cased. The times move to UTC: 11:00 at
  // +02:00 is stored as 09:00Z.
  auto doing = schedule(id, {{"status", "  DOING "},
                             {"plannedDate", " 2026-10-01 "},
                             {"startTime", "2026-10-01T11:00:00+02:00"},
                             {"endTime", "2026-10-01T12:00:00+02:00"}});
  EXPECT_EQ(doing["status"], "doing");
  EXPECT_EQ(doing["planned_date"], "2026-10-01");
  EXPECT_EQ(doing["start_time"], "2026-10-01T09:00:00.000Z");
  EXPECT_EQ(doing["end_time"], "2026-10-01T10:00:00.000Z");
  // The day is checked for its shape, not against the calendar, so month 13 is stored as sent.
  EXPECT_EQ(schedule(id, {{"status", "todo"}, {"plannedDate", "2026-13-40"}})["planned_date"], "2026-13-40");

  struct Case {
    json args;
    const char* error;
  };
  // The first row breaks two rules, status and day, and the status error wins. The other rows
  // break one rule each. In the 24-hour row the slot is one second over the limit.
  const Case cases[] = {
      {{{"status", "later"}, {"plannedDate", "01.10.2026"}}, "A task is to do, doing or done."},
      {{{"status", "todo"}, {"plannedDate", "2026-1-1"}}, "The day must be a date (YYYY-MM-DD)."},
      {{{"status", "todo"}, {"plannedDate", "2026-10-01"}, {"startTime", "2026-10-01T09:00:00Z"}},
       "A task's time needs a start and an end."},
      {{{"status", "todo"}, {"startTime", "2026-10-01T09:00:00Z"}, {"endTime", "2026-10-01T10:00:00Z"}},
       "A task with a time needs a day."},
      {{{"status", "todo"},
        {"plannedDate", "2026-10-01"},
        {"startTime", "2026-10-01T09:00:00Z"},
        {"endTime", "2026-10-01T09:00:00Z"}},
       "A block has to end after it starts."},
      {{{"status", "todo"},
        {"plannedDate", "2026-10-01"},
        {"startTime", "2026-10-01T09:00:00Z"},
        {"endTime", "2026-10-02T09:00:01Z"}},
       "A block can be at most 24 hours long."},
      {{{"status", "todo"}, {"plannedDate", "2026-10-01"}, {"startTime", "9am"}, {"endTime", "2026-10-02T09:00:00Z"}},
       "The start is not a valid time."},
  };
  for (const auto& c : cases) EXPECT_EQ(schedule_error(id, c.args), c.error) << c.args.dump();
  EXPECT_EQ(schedule_error("missing", {{"status", "todo"}}), "Task not found.");
  // Exactly 24 hours passes, and the slot may end on the day after the planned one.
  EXPECT_EQ(schedule(id, {{"status", "todo"},
                          {"plannedDate", "2026-10-01"},
                          {"startTime", "2026-10-01T09:00:00Z"},
                          {"endTime", "2026-10-02T09:00:00Z"}})["end_time"],
            "2026-10-02T09:00:00.000Z");

  auto done = schedule(id, {{"status", "done"}});
  EXPECT_TRUE(done["done_at"].is_string());
  EXPECT_TRUE(done["planned_date"].is_null());  // no day given clears day and slot
  EXPECT_TRUE(done["start_time"].is_null());
  auto reopened = schedule(id, {{"status", "todo"}});
  EXPECT_TRUE(reopened["done_at"].is_null());
}

TEST_F(TasksTest, ListsOrderAndForgetOldDoneTasks) {
  std::string undated = create({{"title", "undated"}})["id"];
  std::string untimed = create({{"title", "untimed"}})["id"];
  std::string timed = create({{"title", "timed"}})["id"];
  std::string earlier_day = create({{"title", "earlier"}})["id"];
  schedule(untimed, {{"status", "todo"}, {"plannedDate", "2026-05-02"}});
  schedule(timed, {{"status", "todo"},
                   {"plannedDate", "2026-05-02"},
                   {"startTime", "2026-05-02T08:00:00Z"},
                   {"endTime", "2026-05-02T09:00:00Z"}});
  schedule(earlier_day, {{"status", "todo"}, {"plannedDate", "2026-05-01"}});
  std::string recent = create({{"title", "recent"}})["id"];
  std::string old = create({{"title", "old"}})["id"];
  auto db = profile_db();
  int n = 0;
  // Tasks made in quick succession could share a timestamp, so created_at is spread one second
  // apart, from :00 for undated to :05 for old.
  for (const auto& id : {undated, untimed, timed, earlier_day, recent, old}) {
    db.execute("UPDATE tasks SET created_at = ?1 WHERE id = ?2", "2026-01-01T00:00:0" + std::to_string(n++) + ".000Z",
               id);
  }
  // The two finish times lie on either side of the cut-off: 13 days ago is still listed, 15 days
  // ago is not. They count back from now, so the test does not depend on the date it runs.
  db.execute(
      "UPDATE tasks SET status = 'done', done_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-13 days') WHERE id = ?1",
      recent);
  db.execute(
      "UPDATE tasks SET status = 'done', done_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-15 days') WHERE id = ?1",
      old);

  std::vector<std::string> order;
  for (const auto& t : ok("get_tasks_local", json::object())) order.push_back(t["id"]);
  // By day, then by start time: on 2026-05-02 the untimed task follows the 08:00 one, and tasks
  // without a day come after the dated ones.
  EXPECT_EQ(order, (std::vector<std::string>{earlier_day, timed, untimed, undated, recent}));
  std::vector<std::string> open;
  for (const auto& t : ok("get_open_tasks_local", json::object())) open.push_back(t["id"]);
  // The open list leaves out finished tasks and comes in creation order here, whatever the planned
  // day.
  EXPECT_EQ(open, (std::vector<std::string>{undated, untimed, timed, earlier_day}));
}

TEST_F(TasksTest, EveryTaskCarriesItsFourteenFieldsAndAnArchivedOneLeavesTheLists) {
  std::string p = project("Book");
  auto t = create({{"title", "Outline"}, {"projectId", p}, {"estimateMinutes", 30}});
  EXPECT_EQ(t.size(), 14u) << t.dump();
  for (const char* field : {"done_at", "archived_at", "planned_date", "start_time", "end_time"}) {
    // contains has to come first: operator[] on a non-const json adds a missing key as null, and
    // the null check would then pass.
    ASSERT_TRUE(t.contains(field)) << field;
    EXPECT_TRUE(t[field].is_null()) << field;
  }
  // A version 4 UUID in lower case: the third group starts with 4, the fourth with 8, 9, a or b.
  EXPECT_TRUE(std::regex_match(t["id"].get<std::string>(),
                               std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
  EXPECT_EQ(
      profile_db().query_int64("SELECT COUNT(*) FROM user_profile WHERE id = ?1", t["user_id"].get<std::string>()), 1);
  EXPECT_EQ(t["project_id"], p);
  EXPECT_EQ(t["estimate_minutes"], 30);
  EXPECT_EQ(t["created_at"], t["updated_at"]);

  std::string kept = create({{"title", "kept"}})["id"];
  profile_db().execute("UPDATE tasks SET archived_at = '2026-01-01T00:00:00.000Z' WHERE id = ?1",
                       t["id"].get<std::string>());
  for (const char* list : {"get_tasks_local", "get_open_tasks_local"}) {
    std::vector<std::string> ids;
    for (const auto& row : ok(list, json::object())) ids.push_back(row["id"]);
    EXPECT_EQ(ids, std::vector<std::string>{kept}) << list;
  }
}

TEST_F(TasksTest, DeleteRemovesEveryChecklistLink) {
  std::string id = create({{"title", "t"}})["id"];
  for (const char* start : {"2026-03-01T09:00:00Z", "2026-03-02T09:00:00Z"}) {
    // Characters 11 and 12 are the hour, so a 09:00 start gets an end of 10:00 on the same day.
    std::string end = std::string(start).replace(11, 2, "10");
    auto block = ok("create_plan_block_local", {{"title", "b"}, {"startTime", start}, {"endTime", end}});
    ok("set_plan_block_tasks_local", {{"blockId", block["id"]}, {"taskIds", {id}}});
  }
  // The refused delete runs first, so the true below shows that it left the task in place.
  EXPECT_EQ(error("delete_task_local", {{"id", id}, {"userId", "intruder"}}), kForeignUser);
  EXPECT_EQ(ok("delete_task_local", {{"id", id}}), true);
  EXPECT_EQ(profile_db().query_int64("SELECT COUNT(*) FROM plan_block_tasks"), 0);
  EXPECT_EQ(profile_db().query_int64("SELECT COUNT(*) FROM plan_blocks"), 2);
  // Deleting a task that is gone answers false, not an error.
  EXPECT_EQ(ok("delete_task_local", {{"id", id}}), false);
}

}  // namespace
}  // namespace vantory::test
