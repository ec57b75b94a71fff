// App-project affinity through vantory-host.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <ctime>

#include "support/app_usage_host.h"

namespace vantory::test {
namespace {

using nlohmann::json;

// Gives the UTC time that many seconds before now as ISO text with zero milliseconds. The
// look-back window ends at the real present, so fixed dates would drift out of it.
std::string ago(time_t seconds) {
  time_t at = std::time(nullptr) - seconds;
  std::tm t{};
  gmtime_r(&at, &t);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.000Z", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                     t.tm_min, t.tm_sec);
}

json affinity(AppUsageHost& h, const json& extra) {
  json args = extra;
  if (!args.contains("appName")) args["appName"] = "Editor";
  return h.ok("get_app_project_affinity_local", args);
}

std::map<std::string, int64_t> by_project(const json& result) {
  std::map<std::string, int64_t> out;
  for (const auto& row : result["app_seconds_by_project"]) {
    out[row["project_id"].is_null() ? "<none>" : row["project_id"].get<std::string>()] = row["seconds"];
  }
  return out;
}

TEST(AppAffinityHost, LookBackDaysAreDefaultedAndClamped) {
  AppUsageHost h;
  // Null stands for leaving the argument out, which gives 60. Values below 1 rise to 1, so 0 and
  // -5 both give 1, and 400 drops to 365.
  const std::pair<json, int64_t> cases[] = {{nullptr, 60}, {0, 1}, {-5, 1}, {400, 365}, {30, 30}};
  for (const auto& [given, used] : cases) {
    json args = json::object();
    if (!given.is_null()) args["lookbackDays"] = given;
    json result = affinity(h, args);
    EXPECT_EQ(result["lookback_days"], used) << given;
    EXPECT_EQ(result["app_seconds_by_project"], json::array());
    EXPECT_EQ(result["current_project_seconds"], 0);
  }
  EXPECT_EQ(h.host().call("get_app_project_affinity_local", {{"appName", "Editor"}, {"lookbackDays", 1.5}}).error,
            "invalid args `lookbackDays` for command `get_app_project_affinity_local`: invalid type: floating point "
            "`1.5`, expected i64");
}

TEST(AppAffinityHost, SumsPerProjectInTheWindowWithoutTheExcludedEntry) {
  AppUsageHost h;
  std::string old_te = h.time_entry(ago(3 * 86400), {{"projectId", "p1"}});
  // The session totals of 500 and 70 differ from the segment sums on purpose:
  // current_project_seconds is built from the former, app_seconds_by_project from the latter.
  h.ok("update_time_entry_local", {{"id", old_te}, {"productiveTime", 500}, {"endTime", ago(3 * 86400 - 600)}});
  std::string te = h.time_entry(ago(3600), {{"projectId", "p1"}});
  h.ok("update_time_entry_local", {{"id", te}, {"productiveTime", 70}});
  // Returns nothing because ASSERT_TRUE needs a void function. A failure leaves only this lambda,
  // not the test.
  auto seg = [&](const std::string& entry, time_t seconds_ago, json project, int64_t productive, const char* app) {
    ASSERT_TRUE(h.segment(entry, {{"startTime", ago(seconds_ago)},
                                  {"projectId", project},
                                  {"appName", app},
                                  {"productiveTime", productive},
                                  {"duration", productive}})
                    .ok);
  };
  seg(old_te, 3 * 86400, "p1", 100, "Editor");
  seg(old_te, 3 * 86400 - 60, nullptr, 7, "Editor");
  seg(te, 1800, "p1", 40, "Editor");
  seg(te, 1700, "p2", 5, "Editor");
  seg(te, 1600, "p1", 1000, "editor");             // another application: case counts
  seg(old_te, 86400 + 120, "p1", 3000, "Editor");  // just before a one-day cut-off
  seg(old_te, 86400 - 120, "p3", 11, "Editor");    // just after it

  json all = affinity(h, {{"currentProjectId", "p1"}});
  // p1 is 100 + 40 + 3000 = 3140; the 1000 seconds of "editor" are missing from it.
  EXPECT_EQ(by_project(all), (std::map<std::string, int64_t>{{"p1", 3140}, {"<none>", 7}, {"p2", 5}, {"p3", 11}}));
  EXPECT_EQ(all["current_project_seconds"], 570);
  EXPECT_EQ(all["lookback_days"], 60);

  // Each segment is judged by its own start, so p3 stays although its session began three days
  // ago. The 120 seconds either side of the cut-off leave room for the time the test takes. The
  // older session itself falls out, leaving 70 of 570.
  json day = affinity(h, {{"currentProjectId", "p1"}, {"lookbackDays", 1}});
  EXPECT_EQ(by_project(day), (std::map<std::string, int64_t>{{"p1", 40}, {"p2", 5}, {"p3", 11}}));
  EXPECT_EQ(day["current_project_seconds"], 70);

  // Leaving out the newer session removes its segments and its total together: p1 loses 40, p2
  // disappears, and 570 becomes 500.
  json excluded = affinity(h, {{"currentProjectId", "p1"}, {"excludeTimeEntryId", te}});
  EXPECT_EQ(by_project(excluded), (std::map<std::string, int64_t>{{"p1", 3100}, {"<none>", 7}, {"p3", 11}}));
  EXPECT_EQ(excluded["current_project_seconds"], 500);
  EXPECT_EQ(affinity(h, {})["current_project_seconds"], 0);  // no current project
}

}  // namespace
}  // namespace vantory::test
