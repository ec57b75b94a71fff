// The dashboard's compact read of usage segments through vantory-host, over a
// profile file in Europe/Berlin: for every range it answers the rows
// get_app_entries_range_local answers, in its order, with the columns the
// dashboard uses and each text once.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/app_usage_host.h"

namespace vantory::test {
namespace {

using nlohmann::json;

const char* const kUsageColumns[] = {"time_entry_id", "app_name",        "icon_key",  "start_time", "end_time",
                                     "duration",      "productive_time", "idle_time", "break_time"};

// The compact answer written out as full rows' columns, each text looked up.
json usage_expanded(const json& reply) {
  const json& texts = reply.at("texts");
  json out = json::array();
  for (const json& row : reply.at("rows")) {
    EXPECT_EQ(row.size(), 9u);
    int64_t icon = row[2].get<int64_t>();
    out.push_back({{"time_entry_id", texts.at(row[0].get<size_t>())},
                   {"app_name", texts.at(row[1].get<size_t>())},
                   {"icon_key", icon < 0 ? json(nullptr) : texts.at(static_cast<size_t>(icon))},
                   {"start_time", row[3]},
                   {"end_time", row[4]},
                   {"duration", row[5]},
                   {"productive_time", row[6]},
                   {"idle_time", row[7]},
                   {"break_time", row[8]}});
  }
  return out;
}

// The full read's rows cut down to those columns.
json usage_columns_of(const json& rows) {
  json out = json::array();
  for (const json& row : rows) {
    json kept = json::object();
    for (const char* key : kUsageColumns) kept[key] = row.at(key);
    out.push_back(kept);
  }
  return out;
}

json usage_range_args(const std::string& start, const std::string& end) {
  return {{"startDate", start}, {"endDate", end}};
}

struct UsageRowsFixture {
  AppUsageHost host;
  std::string night, morning, running;

  UsageRowsFixture() {
    // Across midnight (CET): 23:40 on the 11th to 00:20 on the 12th, segments each side of 23:00Z.
    night = host.time_entry("2026-03-11T22:40:00.000Z");
    for (const char* start : {"2026-03-11T22:40:00.000Z", "2026-03-11T22:59:59.000Z", "2026-03-11T23:00:00.000Z",
                              "2026-03-11T23:10:00.000Z"}) {
      add(night, start, "Terminal", 600, 0);
    }
    // Today's morning: two applications taking turns, one with an icon and an end time, idle and break seconds.
    morning = host.time_entry("2026-03-12T08:00:00.000Z");
    for (int i = 0; i < 6; ++i) {
      json keys = {{"startTime", "2026-03-12T08:" + std::to_string(10 + i * 5) + ":00.000Z"},
                   {"appName", i % 2 ? "Browser" : "Editor"},
                   {"duration", 300},
                   {"productiveTime", 240},
                   {"idleTime", 40},
                   {"breakTime", 20}};
      if (i % 2) {
        keys["iconKey"] = "browser01";
        keys["endTime"] = "2026-03-12T08:" + std::to_string(15 + i * 5) + ":00.000Z";
      }
      EXPECT_TRUE(host.segment(morning, keys).ok);
    }
    // Still running, its latest segment just written; its rows interleave with nobody's.
    running = host.time_entry("2026-03-12T14:00:00.000Z");
    add(running, "2026-03-12T14:00:00.000Z", "Editor", 60, 0);
    add(running, "2026-03-12T14:01:00.000Z", "Editor", 30, 30);
    add(running, "2026-03-12T14:02:00.000Z", "Editor", 60, 0);
  }
  void add(const std::string& entry, const std::string& start, const std::string& app, int productive, int idle) {
    ASSERT_TRUE(host.segment(entry, {{"startTime", start},
                                     {"appName", app},
                                     {"duration", productive + idle},
                                     {"productiveTime", productive},
                                     {"idleTime", idle}})
                    .ok);
  }
};

TEST(UsageRowsHost, AnswersTheFullReadsRowsInItsOrderForEveryRange) {
  UsageRowsFixture f;
  // A start time written without a zone (the running session's third segment), read by SQLite as UTC: 23:30Z on the
  // 12th is the 13th in Berlin.
  f.host.profile_db().execute("UPDATE app_entries SET start_time = '2026-03-12 23:30:00' WHERE start_time = ?1",
                              std::string("2026-03-12T14:02:00.000Z"));
  struct Case {
    const char* name;
    std::string start, end;
    size_t rows;
  };
  const Case cases[] = {
      {"a day with nothing", "2026-03-01", "2026-03-01", 0},
      {"a range that ends before it starts", "2026-03-12", "2026-03-11", 0},
      {"the day before midnight: the segments up to 22:59:59Z", "2026-03-11", "2026-03-11", 2},
      {"the day after: from 23:00Z on, the morning, the running session", "2026-03-12", "2026-03-12", 10},
      {"the zoneless start on the local day SQLite gives it", "2026-03-13", "2026-03-13", 1},
      {"the days either side", "2026-03-10", "2026-03-14", 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    json lean = f.host.ok("get_usage_rows_local", usage_range_args(c.start, c.end));
    json full = f.host.ok("get_app_entries_range_local", usage_range_args(c.start, c.end));
    EXPECT_EQ(full.size(), c.rows);
    EXPECT_EQ(usage_expanded(lean), usage_columns_of(full));
    if (c.rows == 0) {
      EXPECT_EQ(lean, json({{"texts", json::array()}, {"rows", json::array()}}));
    }
  }
}

TEST(UsageRowsHost, EachTextOnceAndNoIconAsMinusOne) {
  UsageRowsFixture f;
  json lean = f.host.ok("get_usage_rows_local", usage_range_args("2026-03-12", "2026-03-12"));
  ASSERT_EQ(lean.at("rows").size(), 11u);
  const json& texts = lean.at("texts");
  std::set<std::string> distinct;
  for (const json& t : texts) distinct.insert(t.get<std::string>());
  EXPECT_EQ(distinct.size(), texts.size());
  EXPECT_EQ(distinct,
            (std::set<std::string>{f.night, f.morning, f.running, "Terminal", "Editor", "Browser", "browser01"}));
  std::vector<int64_t> icons;
  for (const json& row : lean.at("rows")) icons.push_back(row[2].get<int64_t>());
  int64_t browser = -1;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (texts[i] == "browser01") browser = static_cast<int64_t>(i);
  }
  // After midnight: two Terminal rows; then Editor and Browser taking turns; then the running session's three.
  EXPECT_EQ(icons, (std::vector<int64_t>{-1, -1, -1, browser, -1, browser, -1, browser, -1, -1, -1}));
  // The running session's second segment: its seconds as written, no end time.
  const json& last = lean.at("rows")[9];
  EXPECT_EQ(texts.at(last[0].get<size_t>()), f.running);
  EXPECT_TRUE(last[4].is_null());
  EXPECT_EQ(last[5], 60);
  EXPECT_EQ(last[6], 30);
  EXPECT_EQ(last[7], 30);
}

TEST(UsageRowsHost, RefusesAMissingDay) {
  AppUsageHost h;
  HostReply reply = h.host().call("get_usage_rows_local", {{"startDate", "2026-03-12"}});
  EXPECT_FALSE(reply.ok);
  EXPECT_FALSE(reply.error.empty());
}

}  // namespace
}  // namespace vantory::test
