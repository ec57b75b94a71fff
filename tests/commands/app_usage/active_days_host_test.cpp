// Active seconds per local day through vantory-host, over a profile file in
// Europe/Berlin: sessions of one day added up, a session whose own local day
// is not set counted on the local day it starts (after midnight in Berlin,
// before it in UTC), negative totals counted as none, a session holding no
// time left out while one holding only idle time keeps its day at zero, the
// range's bounds, another user's sessions, and the answer matching what the
// full session read of the same range adds up to.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "support/app_usage_host.h"

namespace vantory::test {
namespace {

using nlohmann::json;

struct ActiveDaysFixture {
  AppUsageHost host;
  // A finished session with its own totals in seconds; no local day when `date_local` is none.
  void session(const std::string& start, std::optional<std::string> date_local, int64_t productive, int64_t idle,
               int64_t breaks, std::optional<int64_t> duration, const std::string& user = "") {
    std::string id = host.time_entry(start);
    auto db = host.profile_db();
    db.execute(
        "UPDATE time_entries SET end_time = start_time, duration = ?2, productive_time = ?3, idle_time = ?4,"
        " break_time = ?5, date_local = ?6, is_active = 0, user_id = COALESCE(NULLIF(?7, ''), user_id) WHERE id = ?1",
        id, duration, productive, idle, breaks, date_local, user);
  }
};

using DayTotals = std::map<std::string, int64_t>;

DayTotals day_totals_of(const json& reply) {
  DayTotals out;
  std::string last;
  for (const json& d : reply) {
    std::string date = d.at("date").get<std::string>();
    EXPECT_LT(last, date) << "days in order, each once";
    last = date;
    out[date] = d.at("activeSeconds").get<int64_t>();
  }
  return out;
}

TEST(ActiveDaysHost, EachDayAddsUpItsSessionsActiveSeconds) {
  ActiveDaysFixture f;
  f.session("2026-03-02T08:00:00.000Z", "2026-03-02", 600, 30, 0, 630);
  f.session("2026-03-02T12:00:00.000Z", "2026-03-02", 300, 0, 60, 360);
  // 23:30 UTC on 2 March is 00:30 on 3 March in Berlin.
  f.session("2026-03-02T23:30:00.000Z", std::nullopt, 899, 0, 0, 899);
  f.session("2026-03-04T09:00:00.000Z", "2026-03-04", -50, 120, 0, 70);
  f.session("2026-03-05T09:00:00.000Z", "2026-03-05", 0, 0, 0, 0);
  f.session("2026-03-05T10:00:00.000Z", "2026-03-05", 0, 0, 0, std::nullopt);
  f.session("2026-03-06T09:00:00.000Z", "2026-03-06", 0, 0, 0, 45);
  f.session("2026-03-07T09:00:00.000Z", "2026-03-07", 5000, 0, 0, 5000, "someone-else");
  f.session("2026-02-28T09:00:00.000Z", "2026-02-28", 700, 0, 0, 700);

  struct Case {
    const char* name;
    const char* start;
    const char* end;
    DayTotals expected;
  };
  const Case cases[] = {
      {"the days of a range, in order",
       "2026-03-01",
       "2026-03-07",
       {{"2026-03-02", 900}, {"2026-03-03", 899}, {"2026-03-04", 0}, {"2026-03-06", 0}}},
      {"a session without its own day counts on its local start day",
       "2026-03-03",
       "2026-03-03",
       {{"2026-03-03", 899}}},
      {"the bounds hold both end days and nothing outside",
       "2026-02-28",
       "2026-03-02",
       {{"2026-02-28", 700}, {"2026-03-02", 900}}},
      {"a day holding no time at all is left out", "2026-03-05", "2026-03-05", {}},
      {"another user's sessions are not counted", "2026-03-07", "2026-03-07", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(day_totals_of(f.host.ok("get_active_days_local", {{"startDate", c.start}, {"endDate", c.end}})),
              c.expected);
  }
}

TEST(ActiveDaysHost, MatchesTheFullSessionReadAddedUpPerDay) {
  ActiveDaysFixture f;
  for (int d = 1; d <= 20; ++d) {
    std::string day = "2026-05-" + std::string(d < 10 ? "0" : "") + std::to_string(d);
    for (int s = 0; s < d % 4; ++s) {
      f.session(day + "T0" + std::to_string(6 + s) + ":00:00.000Z", day, 137 * d + 61 * s, 40 * s, 0,
                137 * d + 101 * s);
    }
  }
  json range = {{"startDate", "2026-05-03"}, {"endDate", "2026-05-18"}};
  DayTotals expected;
  for (const json& e : f.host.ok("get_time_entries_range_local", range)) {
    expected[e.at("date_local").get<std::string>()] += std::max<int64_t>(0, e.at("productive_time").get<int64_t>());
  }
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(day_totals_of(f.host.ok("get_active_days_local", range)), expected);
}

TEST(ActiveDaysHost, AskedWithoutARangeItFailsAndChangesNothing) {
  ActiveDaysFixture f;
  f.session("2026-03-02T08:00:00.000Z", "2026-03-02", 600, 0, 0, 600);
  HostReply reply = f.host.host().call("get_active_days_local", {{"startDate", "2026-03-01"}});
  EXPECT_FALSE(reply.ok);
  EXPECT_EQ(day_totals_of(f.host.ok("get_active_days_local", {{"startDate", "2026-03-01"}, {"endDate", "2026-03-03"}})),
            (DayTotals{{"2026-03-02", 600}}));
}

}  // namespace
}  // namespace vantory::test
