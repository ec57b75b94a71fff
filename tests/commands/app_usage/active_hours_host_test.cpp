// The dashboard's active hours through vantory-host, over a profile file in
// Europe/Berlin: a session across midnight, idle and break seconds in and
// beside the segments, a break session whose segments do not count, a gap
// between segments, the clocks going forward (29 March) and back
// (25 October), an open session counted up to the given moment, and the days
// a range takes. Each case is checked against the minutes worked out by hand
// from the raw segments as the dashboard lays them on the clock
// (ui/src/kit/data/activeHours.test.ts holds the same fixture for the
// interface's own computation from the raw rows).
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <map>
#include <string>
#include <vector>

#include "support/app_usage_host.h"

namespace vantory::test {
namespace {

using nlohmann::json;

struct Fixture {
  AppUsageHost host;
  // A finished session: its start and end (UTC), its own totals in seconds, its local day.
  std::string session(const std::string& start, const std::string& end, const std::string& date_local, int productive,
                      int idle, int breaks, const std::string& type = "work") {
    std::string id = host.time_entry(start);
    auto db = host.profile_db();
    db.execute(
        "UPDATE time_entries SET end_time = ?2, duration = ?3, productive_time = ?4, idle_time = ?5, break_time = ?6,"
        " entry_type = ?7, date_local = ?8, is_active = 0 WHERE id = ?1",
        id, end, int64_t{productive + idle + breaks}, int64_t{productive}, int64_t{idle}, int64_t{breaks}, type,
        date_local);
    return id;
  }
  void segment(const std::string& entry, const std::string& start, int productive, int idle = 0, int breaks = 0) {
    ASSERT_TRUE(host.segment(entry, {{"startTime", start},
                                     {"duration", productive + idle + breaks},
                                     {"productiveTime", productive},
                                     {"idleTime", idle},
                                     {"breakTime", breaks}})
                    .ok);
  }
};

// date -> hour -> minutes, the hours without minutes left out.
using Hours = std::map<std::string, std::map<int, double>>;

Hours hours_of(const json& reply) {
  Hours out;
  for (const json& day : reply) {
    EXPECT_EQ(day.at("hours").size(), 24u);
    auto& hours = out[day.at("date").get<std::string>()];
    for (int h = 0; h < 24; ++h) {
      double v = day.at("hours")[h].get<double>();
      if (v != 0) hours[h] = v;
    }
  }
  return out;
}

TEST(ActiveHoursHost, MinutesPerLocalDayAndHourMatchTheRawSegmentsLaidOnTheClock) {
  Fixture f;
  // 23:30 to 00:30 (CET) in six segments of ten minutes.
  std::string night = f.session("2026-03-10T22:30:00.000Z", "2026-03-10T23:30:00.000Z", "2026-03-10", 3600, 0, 0);
  for (int i = 0; i < 6; ++i)
    f.segment(night, fmt::format("2026-03-10T{}:{}0:00.000Z", 22 + (3 + i) / 6, (3 + i) % 6), 600);
  // 09:00: twenty active minutes; a gap; ten active, ten idle; ten idle;
  // ten active minutes of the session's own totals follow the segments.
  std::string day = f.session("2026-03-12T08:00:00.000Z", "2026-03-12T09:00:00.000Z", "2026-03-12", 2400, 1200, 0);
  f.segment(day, "2026-03-12T08:00:00.000Z", 1200);
  f.segment(day, "2026-03-12T08:30:00.000Z", 600, 600);
  f.segment(day, "2026-03-12T08:50:00.000Z", 0, 600);
  // A break session's segments are not its strip.
  std::string pause =
      f.session("2026-03-12T10:00:00.000Z", "2026-03-12T10:30:00.000Z", "2026-03-12", 0, 0, 1800, "break");
  f.segment(pause, "2026-03-12T10:00:00.000Z", 1800);
  // 01:30 CET for an hour over the clocks going forward at 02:00: 01:30 to 02:00, then 03:00 to 03:30.
  std::string spring = f.session("2026-03-29T00:30:00.000Z", "2026-03-29T01:30:00.000Z", "2026-03-29", 3600, 0, 0);
  f.segment(spring, "2026-03-29T00:30:00.000Z", 3600);
  // 02:30 CEST for an hour over the clocks going back at 03:00: 02:30 to 03:00, then 02:00 to 02:30.
  std::string autumn = f.session("2026-10-25T00:30:00.000Z", "2026-10-25T01:30:00.000Z", "2026-10-25", 3600, 0, 0);
  f.segment(autumn, "2026-10-25T00:30:00.000Z", 3600);
  // Still open, from 08:00 CET, with nothing written yet: it runs to the given moment.
  f.host.time_entry("2026-03-13T07:00:00.000Z");

  const double at_0745 = 1773387900000.0;  // 2026-03-13T07:45:00Z
  struct Case {
    const char* name;
    std::string start, end;
    Hours expected;
  };
  const std::vector<Case> cases = {
      {"the midnight session fills both days",
       "2026-03-10",
       "2026-03-10",
       {{"2026-03-10", {{23, 30}}}, {"2026-03-11", {{0, 30}}}}},
      {"a session belongs to its own day's range only", "2026-03-11", "2026-03-11", {}},
      {"gaps, idle and the totals' rest; the break session adds nothing",
       "2026-03-12",
       "2026-03-12",
       {{"2026-03-12", {{9, 30}, {10, 10}}}}},
      {"an open session runs to the moment given", "2026-03-13", "2026-03-13", {{"2026-03-13", {{8, 45}}}}},
      {"the clocks going forward", "2026-03-29", "2026-03-29", {{"2026-03-29", {{1, 30}, {3, 30}}}}},
      {"the clocks going back", "2026-10-25", "2026-10-25", {{"2026-10-25", {{2, 60}}}}},
      {"a range of several days",
       "2026-03-10",
       "2026-03-13",
       {{"2026-03-10", {{23, 30}}},
        {"2026-03-11", {{0, 30}}},
        {"2026-03-12", {{9, 30}, {10, 10}}},
        {"2026-03-13", {{8, 45}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    json reply = f.host.ok("get_active_hours_local", {{"startDate", c.start}, {"endDate", c.end}, {"nowMs", at_0745}});
    EXPECT_EQ(hours_of(reply), c.expected);
  }
  // Days come in the order the sessions reach them.
  json several =
      f.host.ok("get_active_hours_local", {{"startDate", "2026-03-10"}, {"endDate", "2026-03-13"}, {"nowMs", at_0745}});
  std::vector<std::string> order;
  for (const json& d : several) order.push_back(d.at("date").get<std::string>());
  EXPECT_EQ(order, (std::vector<std::string>{"2026-03-10", "2026-03-11", "2026-03-12", "2026-03-13"}));
}

TEST(ActiveHoursHost, TheActiveMinutesAddUpToTheSegmentsAndTotalsOfTheRawRead) {
  // Many short segments of an afternoon: whatever the strip does with them,
  // its active minutes are the segments' active seconds plus the rest of
  // the session's own active total.
  Fixture f;
  std::string te = f.session("2026-06-02T12:00:00.000Z", "2026-06-02T14:00:00.000Z", "2026-06-02", 6000, 1200, 0);
  for (int i = 0; i < 90; ++i) {
    f.segment(te, fmt::format("2026-06-02T{:02}:{:02}:{:02}.000Z", 12 + i * 75 / 3600, i * 75 / 60 % 60, i * 75 % 60),
              i % 3 ? 60 : 40, i % 3 ? 0 : 20);
  }
  json rows = f.host.ok("get_app_entries_range_local", {{"startDate", "2026-06-01"}, {"endDate", "2026-06-03"}});
  double active_seconds = 0;
  for (const json& r : rows) active_seconds += r.at("productive_time").get<double>();
  ASSERT_EQ(rows.size(), 90u);
  ASSERT_LT(active_seconds, 6000);
  json reply = f.host.ok("get_active_hours_local", {{"startDate", "2026-06-02"}, {"endDate", "2026-06-02"}});
  double minutes = 0;
  for (const auto& [date, hours] : hours_of(reply)) {
    EXPECT_EQ(date, "2026-06-02");
    for (const auto& [hour, m] : hours) {
      EXPECT_GE(hour, 14);  // 12:00Z is 14:00 CEST
      minutes += m;
    }
  }
  EXPECT_NEAR(minutes, 6000.0 / 60, 1e-9);
}

}  // namespace
}  // namespace vantory::test
