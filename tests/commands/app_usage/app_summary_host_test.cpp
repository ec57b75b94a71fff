// The usage summary through vantory-host: groups, category, intensity,
// scopes, and the start-time prefilter against the plain local-day query.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "commands/app_usage/segment_reads.h"
#include "support/app_usage_host.h"

namespace vantory::test {
namespace {

using nlohmann::json;

// Fills in only the arguments a test left out, on a copy. An empty {} arrives as a null json
// value: contains() is false on it, and the first assignment by key turns it into an object.
json summary(AppUsageHost& h, const json& args) {
  json a = args;
  if (!a.contains("scope")) a["scope"] = "all";
  if (!a.contains("groupByWindow")) a["groupByWindow"] = false;
  return h.ok("get_app_entries_summary_local", a);
}

// Gives the stored form of a start time, always with a zero fraction since time_t has whole
// seconds: 0 becomes 1970-01-01T00:00:00.000Z. tm counts years from 1900 and months from 0, hence
// the additions.
std::string utc_text(time_t at) {
  std::tm t{};
  gmtime_r(&at, &t);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.000Z", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                     t.tm_min, t.tm_sec);
}

// Follows the time zone of the test process, so TZ must be set before the call. In Berlin,
// 2026-03-21T23:30Z is already 2026-03-22.
std::string local_day(time_t at) {
  std::tm t{};
  localtime_r(&at, &t);
  return fmt::format("{:04}-{:02}-{:02}", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

TEST(AppSummaryHost, GroupsByProjectAndApplicationWithCategoryAndPlainAverageIntensity) {
  AppUsageHost h;
  h.read_window_titles(true);
  std::string te = h.time_entry("2026-03-10T08:00:00.000Z");
  // A failed ASSERT inside the lambda leaves only the lambda; the test itself goes on.
  auto seg = [&](const json& keys) { ASSERT_TRUE(h.segment(te, keys).ok); };
  seg({{"appName", "Editor"},
       {"projectId", "p1"},
       {"duration", 10},
       {"productiveTime", 10},
       {"avgIntensity", 0.2},
       {"peakIntensity", 0.3},
       {"windowTitle", "a"},
       {"iconKey", "k1"}});
  // Same application and project as the segment before, so both fall into one group despite other
  // titles and icons. No idle time is sent: the 1000 - 900 = 100 seconds left over count as idle.
  seg({{"appName", "Editor"},
       {"projectId", "p1"},
       {"duration", 1000},
       {"productiveTime", 900},
       {"avgIntensity", 0.8},
       {"peakIntensity", 0.9},
       {"windowTitle", "b"},
       {"iconKey", "k2"}});
  seg({{"appName", "Editor"}, {"duration", 5}, {"productiveTime", 5}});  // no project: a group of its own
  seg({{"appName", "Browser"}, {"projectId", "p1"}, {"duration", 20}, {"productiveTime", 0}, {"idleTime", 20}});

  // The groups last 1010, 20 and 5 seconds, which fixes the order of the rows checked below.
  json rows = summary(h, {});
  ASSERT_EQ(rows.size(), 3u);
  const json& top = rows[0];  // largest duration first
  EXPECT_EQ(top["app_name"], "Editor");
  EXPECT_EQ(top["project_id"], "p1");
  EXPECT_TRUE(top["window_title"].is_null());
  EXPECT_EQ(top["icon_key"], "k2");
  EXPECT_EQ(top["duration"], 1010);
  EXPECT_EQ(top["productive_time"], 910);
  EXPECT_EQ(top["idle_time"], 100);  // 90 unattributed seconds of the second segment
  EXPECT_EQ(top["open_count"], 2);
  EXPECT_EQ(top["category"], "Uncategorized");
  // (0.2 + 0.8) / 2 = 0.5. Weighting by seconds would give 802 / 1010, about 0.79, so the two ways
  // cannot be confused.
  EXPECT_DOUBLE_EQ(top["avg_intensity"].get<double>(), 0.5);  // not weighted by duration
  EXPECT_DOUBLE_EQ(top["peak_intensity"].get<double>(), 0.9);
  EXPECT_EQ(rows[1]["app_name"], "Browser");
  EXPECT_EQ(rows[2]["app_name"], "Editor");
  EXPECT_TRUE(rows[2]["project_id"].is_null());
  EXPECT_TRUE(rows[2]["icon_key"].is_null());
  // No segment of this group carries an intensity, and the average is then null, not 0.
  EXPECT_TRUE(rows[2]["avg_intensity"].is_null());
  EXPECT_EQ(top.size(), 12u);

  // Titles "a" and "b" split the first group in two, so three rows become four, and "b" leads with
  // its 1000 seconds.
  json by_window = summary(h, {{"groupByWindow", true}});
  ASSERT_EQ(by_window.size(), 4u);
  EXPECT_EQ(by_window[0]["window_title"], "b");

  // The category is set after the segments were stored and must still show on both Editor rows,
  // with and without a project.
  h.ok("upsert_app_category_local", {{"appName", "Editor"}, {"category", "Work"}});
  for (const json& row : summary(h, {})) {
    EXPECT_EQ(row["category"], row["app_name"] == "Editor" ? "Work" : "Uncategorized") << row;
  }
  EXPECT_EQ(summary(h, {{"projectId", "p1"}}).size(), 2u);
}

TEST(AppSummaryHost, ScopesAndDates) {
  AppUsageHost h;
  time_t now = std::time(nullptr);
  // The session starts three days back while its segments start now and in January: the day filter
  // has to go by the segment's own start.
  std::string te = h.time_entry(utc_text(now - 3 * 86400));
  ASSERT_TRUE(h.segment(te, {{"startTime", utc_text(now)}, {"appName", "Now"}}).ok);
  ASSERT_TRUE(h.segment(te, {{"startTime", "2026-01-05T10:00:00.000Z"}, {"appName", "Old"}}).ok);

  // Sorted, so the checks depend on which applications are returned and not on the order of the
  // rows.
  auto names = [](const json& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r["app_name"]);
    std::sort(out.begin(), out.end());
    return out;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(names(summary(h, {{"scope", "today"}})), V{"Now"});
  EXPECT_EQ(names(summary(h, {{"scope", "today"}, {"startDate", "2026-01-05"}})), V{"Now"});  // one date: today
  EXPECT_EQ(names(summary(h, {{"scope", "today"}, {"startDate", "2026-01-05"}, {"endDate", "2026-01-05"}})),
            V{"Old"});  // both dates win over the scope
  // Scope names are case-sensitive: "Today" is not taken as "today" and limits nothing.
  EXPECT_EQ(names(summary(h, {{"scope", "Today"}})), (V{"Now", "Old"}));
  EXPECT_EQ(names(summary(h, {{"scope", "all"}})), (V{"Now", "Old"}));
  EXPECT_EQ(summary(h, {{"startDate", "2025-01-01"}, {"endDate", "2025-12-31"}}), json::array());
  std::string te2 = h.time_entry(utc_text(now - 2 * 86400), {{"templateId", "tpl"}});
  ASSERT_TRUE(h.segment(te2, {{"startTime", "2026-01-05T11:00:00.000Z"}, {"appName", "Focused"}}).ok);
  // When both template arguments are given, the id wins; otherwise no segment could match.
  EXPECT_EQ(names(summary(h, {{"templateId", "tpl"}, {"templateIsNull", true}})), V{"Focused"});
  EXPECT_EQ(names(summary(h, {{"templateIsNull", true}})), (V{"Now", "Old"}));
}

// Segments every 41 minutes over two weeks around each daylight-saving change
// of 2026 in Berlin, read for every single day and a few ranges: the answer of
// the prefiltered command equals the plain local-day query run by the test.
TEST(AppSummaryHost, PrefilteredSummaryEqualsThePlainLocalDayQueryAcrossDst) {
  // The expected side is computed in this process, so it needs the Berlin zone as well; the host
  // gets its own through its environment.
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  AppUsageHost h(std::map<std::string, std::string>{{"TZ", "Europe/Berlin"}});
  std::string te = h.time_entry("2026-03-20T00:00:00.000Z");
  std::vector<std::string> days;
  for (const char* first : {"2026-03-22T00:00:00Z", "2026-10-18T00:00:00Z"}) {
    std::tm t{};
    strptime(first, "%Y-%m-%dT%H:%M:%SZ", &t);
    // timegm reads the fields as UTC. mktime would take them as Berlin time and shift the start.
    time_t start = timegm(&t);
    int i = 0;
    for (time_t at = start; at < start + 14 * 86400; at += 41 * 60, ++i) {
      std::string text = utc_text(at);
      // Every third start is the same kind of instant in another spelling, such as
      // 2026-03-22T00:41:00+00:00 without a fraction. The prefilter must not lose rows over the
      // form of the text.
      if (i % 3 == 1) text = text.substr(0, 19) + "+00:00";
      ASSERT_TRUE(h.segment(te, {{"startTime", text},
                                 {"appName", i % 2 ? "Editor" : "Browser"},
                                 {"projectId", i % 5 ? json("p1") : json(nullptr)},
                                 {"duration", 60 + i % 7},
                                 {"avgIntensity", (i % 10) / 10.0}})
                      .ok);
      // Starts only move forward, so comparing with the last day is enough to list each local day
      // once.
      if (days.empty() || days.back() != local_day(at)) days.push_back(local_day(at));
    }
  }
  auto db = h.profile_db();
  // Reads the same database directly with the prefilter off, and returns the summary and the
  // single entries of the range.
  auto plain = [&](const std::string& from, const std::string& to, bool by_window) {
    commands::app_usage::SegmentFilter filter;
    filter.owner = *db.query_opt_text("SELECT user_id FROM app_entries LIMIT 1");
    filter.days = commands::app_usage::SegmentFilter::Days::Range;
    filter.start_date = from;
    filter.end_date = to;
    filter.prefilter = false;
    // Guards the comparison: if the start_time bound were still in this query, both sides could
    // drop the same rows and agree.
    EXPECT_EQ(commands::app_usage::app_usage_summary_sql(filter, commands::app_usage::SegmentWhere(filter), false)
                  .find("start_time >="),
              std::string::npos);
    return std::pair{commands::app_usage::read_app_usage_summary(db, filter, by_window),
                     commands::app_usage::read_app_entries(db, filter)};
  };
  // Groups of equal duration may come in either order, so summaries are compared as sets of rows.
  // The entries below are compared unsorted, order included.
  auto sorted = [](json rows) {
    std::sort(rows.begin(), rows.end(), [](const json& a, const json& b) { return a.dump() < b.dump(); });
    return rows;
  };
  std::vector<std::pair<std::string, std::string>> ranges;
  for (const auto& d : days) ranges.emplace_back(d, d);
  ranges.emplace_back("2026-03-28", "2026-03-30");
  ranges.emplace_back("2026-10-24", "2026-10-26");
  ranges.emplace_back("2026-03-01", "2026-10-31");
  int compared_rows = 0;
  for (const auto& [from, to] : ranges) {
    auto [want_summary, want_entries] = plain(from, to, true);
    json got = summary(h, {{"startDate", from}, {"endDate", to}, {"groupByWindow", true}});
    EXPECT_EQ(sorted(got), sorted(want_summary)) << from << " " << to;
    json got_entries = h.ok("get_app_entries_range_local", {{"startDate", from}, {"endDate", to}});
    EXPECT_EQ(got_entries, want_entries) << from << " " << to;
    compared_rows += static_cast<int>(got_entries.size());
  }
  // Keeps the loop from passing on empty answers: each window holds 492 segments, about 35 a day,
  // so well over 840 rows must have been compared.
  EXPECT_GT(compared_rows, 2 * 14 * 30);
  // The 29 March (23 hours) and the 25 October (25 hours) have their own counts.
  EXPECT_EQ(h.ok("get_app_entries_range_local", {{"startDate", "2026-03-29"}, {"endDate", "2026-03-29"}}).size(),
            plain("2026-03-29", "2026-03-29", false).second.size());
}

}  // namespace
}  // namespace vantory::test
