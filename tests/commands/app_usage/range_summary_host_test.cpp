// A report range's summary through vantory-host, over a profile file in
// Europe/Berlin: its sessions and active hours are what the two reads of
// their own answer, and each session's applications are folded from its
// segments as the dashboard folds the raw rows (sessionAdapter.ts): active
// and tracked minutes added up oldest first, a segment with no seconds of any
// kind counted by its duration, the first icon a segment has, a session's
// segment on the day before the range still its own, and nothing of the
// sessions outside the range; read again from the sessions' kept parts, and
// after another program edits a segment on the file; the first read, which
// found the parts missing, is followed by the keeping of the other days' parts.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "support/app_usage_host.h"

namespace vantory::test {
namespace {

using nlohmann::json;

std::string finished(AppUsageHost& host, const std::string& start, const std::string& end, const std::string& day) {
  std::string id = host.time_entry(start);
  auto db = host.profile_db();
  db.execute(
      "UPDATE time_entries SET end_time = ?2, duration = 3600, productive_time = 3000, idle_time = 600,"
      " date_local = ?3, is_active = 0 WHERE id = ?1",
      id, end, day);
  return id;
}

// Whether the session's part is kept, looked for until it is (a fill running behind the reads)
// or a minute has passed.
bool kept_in_the_end(AppUsageHost& host, const std::string& id) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  auto db = host.profile_db();
  while (db.query_int64("SELECT COUNT(*) FROM session_summaries WHERE time_entry_id = ?1", id) == 0) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// session -> application -> (icon, minutes, tracked), in the reply's order of rows.
using Apps = std::map<std::string, std::map<std::string, std::tuple<std::string, double, double>>>;

Apps apps_of(const json& apps) {
  Apps out;
  const json& texts = apps.at("texts");
  for (const json& row : apps.at("rows")) {
    int64_t icon = row[2].get<int64_t>();
    out[texts[row[0].get<size_t>()].get<std::string>()][texts[row[1].get<size_t>()].get<std::string>()] = {
        icon < 0 ? "" : texts[static_cast<size_t>(icon)].get<std::string>(), row[3].get<double>(),
        row[4].get<double>()};
  }
  return out;
}

// Each strip piece with its session's id: [session, start, minutes, kind], in the reply's order.
json strips_of(const json& apps) {
  json out = json::array();
  for (const json& p : apps.at("strips"))
    out.push_back(json::array({apps.at("texts")[p[0].get<size_t>()], p[1], p[2], p[3]}));
  return out;
}

TEST(RangeSummaryHost, SessionsHoursAndEachSessionsApplications) {
  AppUsageHost host;
  // 00:30 CET on the 12th: its first segment starts on the 11th (23:50 CET).
  std::string early = finished(host, "2026-03-11T23:30:00.000Z", "2026-03-12T00:30:00.000Z", "2026-03-12");
  ASSERT_TRUE(
      host.segment(early, {{"startTime", "2026-03-11T22:50:00.000Z"}, {"duration", 20}, {"productiveTime", 20}}).ok);
  ASSERT_TRUE(host.segment(early, {{"startTime", "2026-03-11T23:30:00.000Z"},
                                   {"duration", 70},
                                   {"productiveTime", 40},
                                   {"idleTime", 30},
                                   {"iconKey", "editor-icon"}})
                  .ok);
  ASSERT_TRUE(host.segment(early, {{"startTime", "2026-03-11T23:31:00.000Z"},
                                   {"appName", "Terminal"},
                                   {"duration", 45},
                                   {"productiveTime", 0}})
                  .ok);
  ASSERT_TRUE(host.segment(early, {{"startTime", "2026-03-11T23:32:00.000Z"}, {"iconKey", "later-icon"}}).ok);
  std::string noon = finished(host, "2026-03-13T11:00:00.000Z", "2026-03-13T12:00:00.000Z", "2026-03-13");
  ASSERT_TRUE(host.segment(noon, {{"startTime", "2026-03-13T11:00:00.000Z"}, {"duration", 90}, {"breakTime", 30}}).ok);
  // Outside the range: the 15th.
  std::string later = finished(host, "2026-03-15T09:00:00.000Z", "2026-03-15T10:00:00.000Z", "2026-03-15");
  ASSERT_TRUE(host.segment(later, {{"startTime", "2026-03-15T09:00:00.000Z"}}).ok);

  const json range = {{"startDate", "2026-03-12"}, {"endDate", "2026-03-13"}, {"nowMs", 1773900000000.0}};
  json reply = host.ok("get_range_summary_local", range);
  // Its sessions had no kept part: the other days' are kept after it, the 15th's too.
  ASSERT_TRUE(kept_in_the_end(host, later));
  EXPECT_EQ(reply.at("entries"), host.ok("get_time_entries_range_local", range));
  EXPECT_EQ(reply.at("hours"), host.ok("get_active_hours_local", range));
  const Apps expected = {
      {early,
       {{"Editor", {"editor-icon", 20.0 / 60 + 40.0 / 60 + 60.0 / 60, 20.0 / 60 + 70.0 / 60 + 60.0 / 60}},
        {"Terminal", {"", 0, 45.0 / 60}}}},
      {noon, {{"Editor", {"", 1, 90.0 / 60}}}},
  };
  EXPECT_EQ(apps_of(reply.at("apps")), expected);
  // The rows come in the order each session's application first starts.
  const json& texts = reply.at("apps").at("texts");
  std::vector<std::string> order;
  for (const json& row : reply.at("apps").at("rows"))
    order.push_back(texts[row[0].get<size_t>()].get<std::string>() + "/" +
                    texts[row[1].get<size_t>()].get<std::string>());
  EXPECT_EQ(order, (std::vector<std::string>{early + "/Editor", early + "/Terminal", noon + "/Editor"}));

  // Each session's strip, oldest session first, on the clock minutes of its day: the early one
  // from 00:30 (its segment of the 11th adds on at its start, Terminal's idle follows the
  // Editor's, the last segment's start lies behind them, then what the segments leave of its
  // totals); the noon one from 12:00, its segment's break between two stretches of active time.
  const std::vector<std::tuple<std::string, double, double, int>> strips = {
      {early, 30, 1, 0}, {early, 31, 1.25, 1}, {early, 32.25, 49, 0}, {early, 81.25, 8.75, 1},
      {noon, 720, 1, 0}, {noon, 721, 0.5, 2},  {noon, 721.5, 49, 0},  {noon, 770.5, 10, 1},
  };
  const json& pieces = reply.at("apps").at("strips");
  ASSERT_EQ(pieces.size(), strips.size());
  for (size_t i = 0; i < strips.size(); ++i) {
    const auto& [session, start, minutes, kind] = strips[i];
    EXPECT_EQ(texts[pieces[i][0].get<size_t>()], session) << i;
    EXPECT_NEAR(pieces[i][1].get<double>(), start, 1e-9) << i;
    EXPECT_NEAR(pieces[i][2].get<double>(), minutes, 1e-9) << i;
    EXPECT_EQ(pieces[i][3], kind) << i;
  }

  // Read again, from the sessions' kept parts: the same reply. A segment edited by another
  // program on the file drops its session's part, and the next read follows the edit.
  json again = host.ok("get_range_summary_local", range);
  EXPECT_EQ(again.at("entries"), reply.at("entries"));
  EXPECT_EQ(again.at("hours"), reply.at("hours"));
  EXPECT_EQ(apps_of(again.at("apps")), expected);
  EXPECT_EQ(strips_of(again.at("apps")), strips_of(reply.at("apps")));
  {
    auto db = host.profile_db();
    EXPECT_EQ(db.query_int64("SELECT COUNT(*) FROM session_summaries"), 3);
    db.execute("UPDATE app_entries SET productive_time = 10, idle_time = 50 WHERE time_entry_id = ?1", noon);
    EXPECT_EQ(db.query_int64("SELECT COUNT(*) FROM session_summaries WHERE time_entry_id = ?1", noon), 0);
  }
  json edited = host.ok("get_range_summary_local", range);
  EXPECT_EQ(edited.at("hours"), host.ok("get_active_hours_local", range));
  EXPECT_NE(strips_of(edited.at("apps")), strips_of(reply.at("apps")));
  EXPECT_EQ(apps_of(edited.at("apps")).at(noon), (Apps::mapped_type{{"Editor", {"", 10.0 / 60, 90.0 / 60}}}));
  EXPECT_EQ(apps_of(edited.at("apps")).at(early), expected.at(early));

  json empty = host.ok("get_range_summary_local", {{"startDate", "2026-04-01"}, {"endDate", "2026-04-02"}});
  EXPECT_EQ(empty, (json{{"entries", json::array()},
                         {"apps", {{"texts", json::array()}, {"rows", json::array()}, {"strips", json::array()}}},
                         {"hours", json::array()}}));
}

}  // namespace
}  // namespace vantory::test
