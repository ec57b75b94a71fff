/*
 * Drives the plan block commands through the host and checks the replies together with the rows
 * they leave in the profile database. Blocks are stored in UTC with milliseconds, while ranges are
 * asked for in local calendar days, so the last fixture repeats the range check in another time
 * zone. A block's checklist is kept as separate links to tasks, and blocks that come from a
 * calendar accept fewer changes than the user's own.
 */
#include <gtest/gtest.h>

#include "planning_host.h"

namespace vantory::test {
namespace {

using nlohmann::json;

class PlanBlocksTest : public PlanningHostTest {
 protected:
  json block(const std::string& start, const std::string& end, const std::string& title = "Focus") {
    return ok("create_plan_block_local", {{"title", title}, {"startTime", start}, {"endTime", end}});
  }
  json range(const std::string& start, const std::string& end) {
    return ok("get_plan_blocks_range_local", {{"startDate", start}, {"endDate", end}});
  }
  json task(const std::string& title) { return ok("create_task_local", {{"title", title}}); }
};

TEST_F(PlanBlocksTest, RangeArgumentsAreChecked) {
  struct Case {
    const char* start;
    const char* end;
    const char* error;
  };
  // The shape is checked before the calendar, so "2026-3-1" fails as a format while "2026-02-30"
  // has the right shape but names no day. The text is not trimmed, and a range that starts and
  // ends on the same day is valid.
  const Case cases[] = {
      {"2026-3-1", "2026-03-01", "Date range must be YYYY-MM-DD."},
      {"2026-03-01", "2026/03/01", "Date range must be YYYY-MM-DD."},
      {" 2026-03-01", "2026-03-01", "Date range must be YYYY-MM-DD."},
      {"2026-02-30", "2026-03-01", "Invalid date."},
      {"2026-03-01", "2026-13-01", "Invalid date."},
      {"2026-03-02", "2026-03-01", "The range ends before it starts."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error("get_plan_blocks_range_local", {{"startDate", c.start}, {"endDate", c.end}}), c.error)
        << c.start << " " << c.end;
  }
  EXPECT_EQ(error("get_plan_blocks_range_local",
                  {{"startDate", "2026-03-01"}, {"endDate", "2026-03-01"}, {"userId", "intruder"}}),
            kForeignUser);
}

TEST_F(PlanBlocksTest, TimesAreStoredInUtcWithinTheLimits) {
  // The offset is taken off, so 11:00 at +02:00 is stored as 09:00 UTC, and of the six decimals
  // three are kept. Runs of whitespace in the title shrink to one space and the ends are trimmed.
  auto b = block("2026-09-29T11:00:00+02:00", "2026-09-29T12:30:00.123456+02:00", "  Deep \t work\n  now ");
  EXPECT_EQ(b["start_time"], "2026-09-29T09:00:00.000Z");
  EXPECT_EQ(b["end_time"], "2026-09-29T10:30:00.123Z");
  EXPECT_EQ(b["title"], "Deep work now");
  EXPECT_EQ(b["source"], "vantory");
  EXPECT_TRUE(b["project_id"].is_null());
  EXPECT_EQ(b["tasks"], json::array());
  EXPECT_EQ(b["created_at"], b["updated_at"]);

  // Exactly 24 hours is still allowed.
  EXPECT_EQ(block("2026-09-29T00:00:00Z", "2026-09-30T00:00:00Z")["end_time"], "2026-09-30T00:00:00.000Z");
  struct Case {
    const char* start;
    const char* end;
    const char* error;
  };
  // The length is compared in full precision: one nanosecond too many is refused, although it
  // would vanish in the stored milliseconds. 12:00 at +02:00 is 10:00 UTC, the same moment as the
  // start, so that block would have no length. A time without an offset is not accepted.
  const Case cases[] = {
      {"2026-09-29T00:00:00Z", "2026-09-30T00:00:00.001Z", "A block can be at most 24 hours long."},
      {"2026-09-29T00:00:00Z", "2026-09-30T00:00:00.000000001Z", "A block can be at most 24 hours long."},
      {"2026-09-29T10:00:00Z", "2026-09-29T12:00:00+02:00", "A block has to end after it starts."},
      {"2026-09-29T10:00", "2026-09-29T11:00:00Z", "The start is not a valid time."},
      {"2026-09-29T10:00:00Z", "tomorrow", "The end is not a valid time."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error("create_plan_block_local", {{"title", "x"}, {"startTime", c.start}, {"endTime", c.end}}), c.error)
        << c.end;
  }
  // Only the two blocks accepted above are there; the refused ones left no row.
  EXPECT_EQ(profile_db().query_int64("SELECT COUNT(*) FROM plan_blocks"), 2);

  // An overlong title is cut to 200 characters and a blank one becomes empty; neither is an error.
  EXPECT_EQ(block("2026-09-29T10:00:00Z", "2026-09-29T11:00:00Z", std::string(250, 'x'))["title"],
            std::string(200, 'x'));
  EXPECT_EQ(block("2026-09-29T10:00:00Z", "2026-09-29T11:00:00Z", "   ")["title"], "");
}

TEST_F(PlanBlocksTest, RangeReturnsOverlappingBlocksInOrder) {
  auto across = block("2026-02-28T23:00:00Z", "2026-03-01T01:00:00Z", "across");
  // Touching a bound is not overlapping: the day runs from midnight to midnight UTC here, so a
  // block that ends at the first or starts at the second is left out. "across" begins the day
  // before but reaches one hour into the range.
  block("2026-02-28T22:00:00Z", "2026-03-01T00:00:00Z", "ends at lower bound");
  block("2026-03-02T00:00:00Z", "2026-03-02T01:00:00Z", "starts at upper bound");
  auto later = block("2026-03-01T09:00:00Z", "2026-03-01T10:00:00Z", "later");
  auto found = range("2026-03-01", "2026-03-01");
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0]["id"], across["id"]);
  EXPECT_EQ(found[1]["id"], later["id"]);
  EXPECT_EQ(range("2026-12-31", "2026-12-31").size(), 0u);
}

TEST_F(PlanBlocksTest, ChecklistKeepsFirstOccurrencesOfOpenTasks) {
  auto b = block("2026-03-01T09:00:00Z", "2026-03-01T10:00:00Z");
  std::string a = task("Alpha")["id"];
  std::string c = task("Charlie")["id"];
  std::string archived = task("Old")["id"];
  profile_db().execute("UPDATE tasks SET archived_at = '2026-01-01T00:00:00.000Z' WHERE id = ?1", archived);
  // Ids are trimmed first, so the padded and the plain one are the same task and the second is
  // dropped. Empty, unknown and archived ids are skipped without an error, and the positions are
  // counted after that, which gives 0 and 1 with no gap.
  auto set = ok("set_plan_block_tasks_local",
                {{"blockId", b["id"]}, {"taskIds", {"  " + a + " ", a, "", "no-such-task", archived, c}}});
  ASSERT_EQ(set["tasks"].size(), 2u);
  EXPECT_EQ(set["tasks"][0]["id"], a);
  EXPECT_EQ(set["tasks"][1]["id"], c);
  // The inner query sorts the links, so the joined text shows their order as well as their stored
  // positions.
  EXPECT_EQ(
      profile_db().query_opt_text(
          "SELECT group_concat(task_id || '@' || position) FROM (SELECT * FROM plan_block_tasks ORDER BY position)"),
      a + "@0," + c + "@1");
  EXPECT_EQ(set["updated_at"], b["updated_at"]);  // the links alone change

  // An archived task drops out of the list while its link stays.
  ok("set_plan_block_tasks_local", {{"blockId", b["id"]}, {"taskIds", {a}}});
  profile_db().execute("UPDATE tasks SET archived_at = '2026-01-01T00:00:00.000Z' WHERE id = ?1", a);
  EXPECT_EQ(range("2026-03-01", "2026-03-01")[0]["tasks"], json::array());
  EXPECT_EQ(profile_db().query_int64("SELECT COUNT(*) FROM plan_block_tasks"), 1);

  // An empty list is the way to clear a checklist.
  EXPECT_EQ(ok("set_plan_block_tasks_local", {{"blockId", b["id"]}, {"taskIds", json::array()}})["tasks"],
            json::array());
  EXPECT_EQ(error("set_plan_block_tasks_local", {{"blockId", "missing"}, {"taskIds", {c}}}), "Block not found.");
}

TEST_F(PlanBlocksTest, UpdateDeleteAndProjectLinks) {
  std::string p = project("Book");
  auto b = ok("create_plan_block_local", {{"title", "x"},
                                          {"projectId", " " + p + " "},
                                          {"startTime", "2026-03-01T09:00:00Z"},
                                          {"endTime", "2026-03-01T10:00:00Z"}});
  EXPECT_EQ(b["project_id"], p);
  // An unknown project is not an error: the block is created without one.
  EXPECT_TRUE(ok("create_plan_block_local", {{"title", "x"},
                                             {"projectId", "nope"},
                                             {"startTime", "2026-03-01T09:00:00Z"},
                                             {"endTime", "2026-03-01T10:00:00Z"}})["project_id"]
                  .is_null());
  auto moved = ok("update_plan_block_local", {{"id", b["id"]},
                                              {"title", "moved"},
                                              {"startTime", "2026-03-01T11:00:00Z"},
                                              {"endTime", "2026-03-01T12:00:00Z"}});
  EXPECT_EQ(moved["start_time"], "2026-03-01T11:00:00.000Z");
  EXPECT_TRUE(moved["project_id"].is_null());  // an absent project clears it
  EXPECT_EQ(moved["created_at"], b["created_at"]);
  EXPECT_EQ(error("update_plan_block_local", {{"id", "missing"},
                                              {"title", "x"},
                                              {"startTime", "2026-03-01T11:00:00Z"},
                                              {"endTime", "2026-03-01T12:00:00Z"}}),
            "Block not found.");
  // The refused call must leave the block in place, which the next line shows by still finding it
  // to delete.
  EXPECT_EQ(error("delete_plan_block_local", {{"id", b["id"]}, {"userId", "intruder"}}), kForeignUser);
  EXPECT_EQ(ok("delete_plan_block_local", {{"id", b["id"]}}), true);
  // Deleting a block that is already gone succeeds and answers false.
  EXPECT_EQ(ok("delete_plan_block_local", {{"id", b["id"]}}), false);
}

TEST_F(PlanBlocksTest, CalendarBlocksChangeOnlyTheirProjectAndChecklist) {
  auto db = profile_db();
  std::string owner = db.query_opt_text("SELECT id FROM user_profile LIMIT 1").value_or("");
  // The row is inserted by hand because blocks made through the create command get "vantory" as
  // their source, not "calendar".
  db.execute(
      "INSERT INTO plan_blocks (id, user_id, title, start_time, end_time, source, feed_id, external_id, created_at, "
      "updated_at) "
      "VALUES ('cal', ?1, 'Standup', '2026-03-01T09:00:00.000Z', '2026-03-01T09:15:00.000Z', 'calendar', 'f', 'e', "
      "'t', 't')",
      owner);
  std::string p = project("Team");
  // The times are written without milliseconds, unlike in the row, and still count as unchanged,
  // so they are compared as moments and not as text.
  json same{{"id", "cal"},
            {"title", "Standup"},
            {"projectId", p},
            {"startTime", "2026-03-01T09:00:00Z"},
            {"endTime", "2026-03-01T09:15:00Z"}};
  EXPECT_EQ(ok("update_plan_block_local", same)["project_id"], p);
  // Each refused request differs from the accepted one in a single field, so the error can only
  // come from that field.
  json retitled = same;
  retitled["title"] = "Daily";
  EXPECT_EQ(error("update_plan_block_local", retitled), "This block comes from your calendar. Change its time there.");
  json moved = same;
  moved["endTime"] = "2026-03-01T09:30:00Z";
  EXPECT_EQ(error("update_plan_block_local", moved), "This block comes from your calendar. Change its time there.");
  EXPECT_EQ(error("delete_plan_block_local", {{"id", "cal"}}), "This block comes from your calendar. Remove it there.");
  std::string t = task("Prepare")["id"];
  EXPECT_EQ(ok("set_plan_block_tasks_local", {{"blockId", "cal"}, {"taskIds", {t}}})["tasks"].size(), 1u);
}

class PlanBlocksInParisTest : public PlanBlocksTest {
 protected:
  // GoogleTest runs the constructor before SetUp and the test body, so the zone is in place before
  // either starts.
  PlanBlocksInParisTest() { env_ = {{"TZ", "Europe/Paris"}}; }
};

TEST_F(PlanBlocksInParisTest, RangeBoundsAreLocalMidnights) {
  // Local midnight of 1 March in Paris is 23:00 UTC the day before.
  auto early = block("2026-02-28T23:30:00Z", "2026-02-28T23:45:00Z");
  // The block starts at 00:30 local time on 1 March; a range with UTC bounds would miss it.
  auto found = range("2026-03-01", "2026-03-01");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]["id"], early["id"]);
  // The last day of the year ends at local midnight of 1 January.
  auto silvester = block("2026-12-31T22:30:00Z", "2026-12-31T22:45:00Z");
  // Midnight in Paris is 23:00 UTC on 31 December, and the block at 22:30 UTC, 23:30 local time,
  // lies just before it. The upper bound has to roll over into the next year.
  ASSERT_EQ(range("2026-12-31", "2026-12-31").size(), 1u);
  EXPECT_EQ(range("2026-12-31", "2026-12-31")[0]["id"], silvester["id"]);
}

}  // namespace
}  // namespace vantory::test
