// Usage segments and categories through vantory-host.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/app_usage_host.h"

namespace vantory::test {
namespace {

using nlohmann::json;

// Asks for the segments from one local day to another, both included. The dates are written after
// `extra` is copied, so they replace any dates it holds.
json range(AppUsageHost& h, const std::string& from, const std::string& to, const json& extra = json::object()) {
  json args = extra;
  args["startDate"] = from;
  args["endDate"] = to;
  return h.ok("get_app_entries_range_local", args);
}

// Seconds must add up once stored: negative parts become 0, a duration shorter than its parts is
// raised to their sum, and time the parts do not explain is counted as idle.
TEST(AppEntriesHost, SecondsAreNormalisedAndOptionalsReadBackAsNull) {
  AppUsageHost h;
  std::string te = h.time_entry("2026-03-10T08:00:00.000Z");
  struct Case {
    int64_t duration, productive, idle, breaks;
    int64_t want_duration, want_productive, want_idle, want_break;
  };
  // First row: 30 + 10 explains 40 of 100 seconds, so the other 60 join idle, making 70. Second
  // row: 40 + 20 + 5 = 65 exceeds 50, so the duration becomes 65. Third row: -5 becomes 0 and all
  // 10 seconds turn idle.
  const Case cases[] = {
      {100, 30, 10, 0, 100, 30, 70, 0},
      {50, 40, 20, 5, 65, 40, 20, 5},
      {10, -5, 0, 0, 10, 0, 10, 0},
      {-4, 0, 0, 0, 0, 0, 0, 0},
  };
  int minute = 0;
  for (const auto& c : cases) {
    // Starts one minute apart keep the rows, returned oldest first, in step with `cases`. The
    // single minute digit allows ten cases at most.
    std::string start = "2026-03-10T09:0" + std::to_string(minute++) + ":00.000Z";
    ASSERT_TRUE(h.segment(te, {{"startTime", start},
                               {"duration", c.duration},
                               {"productiveTime", c.productive},
                               {"idleTime", c.idle},
                               {"breakTime", c.breaks}})
                    .ok);
  }
  json rows = range(h, "2026-03-10", "2026-03-10");
  ASSERT_EQ(rows.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(rows[i]["duration"], cases[i].want_duration) << i;
    EXPECT_EQ(rows[i]["productive_time"], cases[i].want_productive) << i;
    EXPECT_EQ(rows[i]["idle_time"], cases[i].want_idle) << i;
    EXPECT_EQ(rows[i]["break_time"], cases[i].want_break) << i;
  }
  const json& first = rows[0];
  EXPECT_EQ(first["time_entry_id"], te);
  EXPECT_EQ(first["app_name"], "Editor");
  EXPECT_EQ(first["start_time"], "2026-03-10T09:00:00.000Z");
  EXPECT_EQ(first["id"].get<std::string>().size(), 36u);
  // The keys must be present with a null value, since reading a missing key from a const json
  // object is not allowed.
  for (const char* key : {"project_id", "window_title", "icon_key", "end_time", "avg_intensity", "peak_intensity"}) {
    EXPECT_TRUE(first[key].is_null()) << key;
  }
  // Fixes the number of fields in a row, so adding one to the reply means changing this count.
  EXPECT_EQ(first.size(), 15u);

  // The stored row: created_at = updated_at, synced 0, version 1.
  auto db = h.profile_db();
  // No order is given because the checks hold for whichever of the four rows comes first. The
  // comparison in SQL yields 1 when both times are the same text.
  auto stmt = db.prepare("SELECT created_at = updated_at, synced, sync_version, created_at FROM app_entries LIMIT 1");
  ASSERT_TRUE(stmt.step());
  EXPECT_EQ(stmt.get_int64(0), 1);
  EXPECT_EQ(stmt.get_int64(1), 0);
  EXPECT_EQ(stmt.get_int64(2), 1);
  EXPECT_NE(stmt.get_text(3).find("+00:00"), std::string::npos);
}

TEST(AppEntriesHost, GivenValuesAreStoredAsSent) {
  AppUsageHost h;
  // Needed for the title check below, as a fresh profile does not store window titles.
  h.read_window_titles(true);
  std::string te = h.time_entry("2026-03-10T08:00:00.000Z");
  ASSERT_TRUE(h.segment(te, {{"projectId", "p1"},
                             {"windowTitle", "notes.txt"},
                             {"iconKey", "abc1"},
                             {"endTime", "2026-03-10T09:01:00.000Z"},
                             {"avgIntensity", 0.25},
                             {"peakIntensity", 0.75},
                             {"appName", ""}})
                  .ok);
  json rows = range(h, "2026-03-10", "2026-03-10");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["project_id"], "p1");
  EXPECT_EQ(rows[0]["window_title"], "notes.txt");
  EXPECT_EQ(rows[0]["icon_key"], "abc1");
  EXPECT_EQ(rows[0]["end_time"], "2026-03-10T09:01:00.000Z");
  // 0.25 and 0.75 are exact in binary, so comparing with plain equality works.
  EXPECT_EQ(rows[0]["avg_intensity"], 0.25);
  EXPECT_EQ(rows[0]["peak_intensity"], 0.75);
  EXPECT_EQ(rows[0]["app_name"], "");
}

// "Read window titles" off: the segment is stored, its title never is; turned
// on again, the next title is kept.
TEST(AppEntriesHost, WindowTitlesAreStoredOnlyWhileReadingThemIsOn) {
  AppUsageHost h;
  std::string te = h.time_entry("2026-03-10T08:00:00.000Z");
  struct Case {
    const char* when;
    std::optional<bool> turn;  // the switch set before the segment, if at all
    const char* title;
    bool kept;
  };
  // The order matters: all cases share one profile, and each starts from the switch position the
  // one before left behind.
  const Case cases[] = {
      {"a fresh profile (off)", std::nullopt, "secret plan.txt", false},
      {"turned on", true, "notes.txt", true},
      {"turned off again", false, "bank - statement", false},
  };
  int minute = 0;
  for (const auto& c : cases) {
    if (c.turn) h.read_window_titles(*c.turn);
    std::string start = "2026-03-10T09:0" + std::to_string(minute++) + ":00.000Z";
    ASSERT_TRUE(h.segment(te, {{"startTime", start}, {"windowTitle", c.title}}).ok) << c.when;
  }
  // Reads the table itself, so a title that was stored but merely hidden from the reply would
  // still be caught.
  auto db = h.profile_db();
  auto stmt = db.prepare("SELECT window_title, app_name FROM app_entries ORDER BY start_time");
  for (const auto& c : cases) {
    ASSERT_TRUE(stmt.step()) << c.when;
    // A title that is not kept must be NULL in the table, not an empty text.
    EXPECT_EQ(stmt.get_opt_text(0), c.kept ? std::optional<std::string>(c.title) : std::nullopt) << c.when;
    EXPECT_EQ(stmt.get_text(1), "Editor") << c.when;
  }
  EXPECT_FALSE(stmt.step());
}

TEST(AppEntriesHost, AnUnknownTimeEntryIsRefusedAndNothingIsStored) {
  AppUsageHost h;
  // A real entry exists, so the refusal comes from the unknown id and not from an empty table.
  h.time_entry("2026-03-10T08:00:00.000Z");
  HostReply r = h.segment("no-such-entry", json::object());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "FOREIGN KEY constraint failed");
  EXPECT_EQ(h.profile_db().query_int64("SELECT COUNT(*) FROM app_entries"), 0);
  // A fractional second count is refused before the body runs.
  EXPECT_EQ(h.segment("x", {{"duration", 1.5}}).error,
            "invalid args `duration` for command `insert_app_entry_local`: invalid type: floating point `1.5`, "
            "expected i64");
}

// Filters work on the local day a segment starts. Berlin is one hour ahead of UTC on these dates,
// so 22:30Z is 23:30 on the 10th and 23:10Z is 00:10 on the 11th.
TEST(AppEntriesHost, RangeByLocalStartDayProjectAndTemplate) {
  AppUsageHost h;  // Europe/Berlin
  std::string plain = h.time_entry("2026-03-10T08:00:00.000Z");
  // The template belongs to the session, not to the segment, so the template filters below have to
  // look at the segment's session.
  std::string focused = h.time_entry("2026-03-10T12:00:00.000Z", {{"templateId", "tpl"}});
  // 23:30 local on the 10th, ending after midnight: only under the 10th.
  ASSERT_TRUE(h.segment(plain, {{"startTime", "2026-03-10T22:30:00.000Z"},
                                {"endTime", "2026-03-10T23:30:00.000Z"},
                                {"projectId", "p1"}})
                  .ok);
  ASSERT_TRUE(h.segment(focused, {{"startTime", "2026-03-10T12:00:00.000Z"}, {"projectId", "p2"}}).ok);
  ASSERT_TRUE(h.segment(plain, {{"startTime", "2026-03-10T23:10:00.000Z"}}).ok);  // 00:10 local on the 11th

  EXPECT_EQ(range(h, "2026-03-10", "2026-03-10").size(), 2u);
  json eleventh = range(h, "2026-03-11", "2026-03-11");
  ASSERT_EQ(eleventh.size(), 1u);
  EXPECT_EQ(eleventh[0]["start_time"], "2026-03-10T23:10:00.000Z");
  EXPECT_EQ(range(h, "2026-03-11", "2026-03-10"), json::array());  // start after end

  json all = range(h, "2026-03-01", "2026-03-31");
  ASSERT_EQ(all.size(), 3u);
  // The timestamps share one fixed-width format, so comparing them as text also compares them in
  // time.
  EXPECT_LT(all[0]["start_time"], all[1]["start_time"]);  // oldest first
  EXPECT_LT(all[1]["start_time"], all[2]["start_time"]);

  EXPECT_EQ(range(h, "2026-03-01", "2026-03-31", {{"projectId", "p1"}}).size(), 1u);
  json with_template = range(h, "2026-03-01", "2026-03-31", {{"templateId", "tpl"}, {"templateIsNull", true}});
  ASSERT_EQ(with_template.size(), 1u);  // the id wins over templateIsNull
  EXPECT_EQ(with_template[0]["project_id"], "p2");
  EXPECT_EQ(range(h, "2026-03-01", "2026-03-31", {{"templateIsNull", true}}).size(), 2u);
  // False means no filter, giving all three segments, and not "only those with a template", which
  // would give one.
  EXPECT_EQ(range(h, "2026-03-01", "2026-03-31", {{"templateIsNull", false}}).size(), 3u);
  // Keys that are no calendar day are compared as text, as before.
  EXPECT_EQ(range(h, "2026-03", "2026-04").size(), 3u);
}

TEST(AppEntriesHost, CategoriesAreTrimmedDefaultedAndUpsertedInOneRow) {
  AppUsageHost h;
  EXPECT_TRUE(h.ok("upsert_app_category_local", {{"appName", "Editor"}, {"category", "  Work \t"}}).is_null());
  // U+3000 is the ideographic space, so trimming must cover more than ASCII blanks. Nothing
  // remains here, and the default category takes over.
  EXPECT_TRUE(h.ok("upsert_app_category_local", {{"appName", " Editor"}, {"category", " \u3000 "}}).is_null());
  auto db = h.profile_db();
  auto category = [&](const std::string& app) {
    return db.query_opt_text("SELECT category FROM app_category_map WHERE app_name = ?1", app);
  };
  EXPECT_EQ(category("Editor"), "Work");
  EXPECT_EQ(category(" Editor"), "Uncategorized");  // the name is kept untrimmed

  // The creation time and id are noted before the second write, to show that it updates the
  // existing row and does not replace it with a new one.
  std::string first_created = *db.query_opt_text("SELECT created_at FROM app_category_map WHERE app_name = 'Editor'");
  std::string first_id = *db.query_opt_text("SELECT id FROM app_category_map WHERE app_name = 'Editor'");
  h.ok("upsert_app_category_local", {{"appName", "Editor"}, {"category", "Play"}});
  // The count of 1 makes each MAX simply that row's value. The version goes from 1 to 2 with the
  // second write, while synced must be 0.
  auto stmt = db.prepare(
      "SELECT COUNT(*), MAX(category), MAX(sync_version), MAX(created_at), MAX(id), MAX(synced) FROM app_category_map"
      " WHERE app_name = 'Editor'");
  ASSERT_TRUE(stmt.step());
  EXPECT_EQ(stmt.get_int64(0), 1);
  EXPECT_EQ(stmt.get_text(1), "Play");
  EXPECT_EQ(stmt.get_int64(2), 2);
  EXPECT_EQ(stmt.get_text(3), first_created);
  EXPECT_EQ(stmt.get_text(4), first_id);
  EXPECT_EQ(stmt.get_int64(5), 0);
}

TEST(AppEntriesHost, AnotherUserIdFailsWithTheGuardsText) {
  AppUsageHost h;
  // Uses the plain call because a failure is expected. The same request with the profile's own
  // user id succeeds afterwards, so the refusal depends on whose id is sent, not on sending one.
  HostReply r = h.host().call("get_app_entries_range_local",
                              {{"userId", "someone-else"}, {"startDate", "2026-03-01"}, {"endDate", "2026-03-31"}});
  EXPECT_EQ(r.error, "Validation error: Requested user_id does not match the active product identity");
  EXPECT_TRUE(h.ok("get_app_entries_range_local",
                   {{"userId", "local-user"}, {"startDate", "2026-03-01"}, {"endDate", "2026-03-31"}})
                  .is_array());
}

}  // namespace
}  // namespace vantory::test
