// The reader's local-day test (SegmentWhere::DayTest::InReader) keeps the
// rows SQLite's own date(start_time, 'localtime') BETWEEN start AND end keeps,
// and no other: around offset changes at and near local midnight, a day a
// zone skipped, half-hour changes, fractions that round into the next day,
// and in years where SQLite maps the year before it reads the offset.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <sqlite3.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "commands/app_usage/segment_filter.h"
#include "store/db.h"
#include "support/zone_scope.h"

namespace vantory::commands::app_usage {
namespace {

using test::ZoneScope;

// "YYYY-MM-DD?HH:MM:SS" of the wall clock `utc + offset_seconds`, then `tail`.
std::string wall_text(time_t utc, int offset_seconds, char separator, const std::string& tail) {
  time_t wall = utc + offset_seconds;
  std::tm t{};
  gmtime_r(&wall, &t);
  return fmt::format("{:04}-{:02}-{:02}{}{:02}:{:02}:{:02}{}", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, separator,
                     t.tm_hour, t.tm_min, t.tm_sec, tail);
}

time_t utc_midnight(const char* key) {
  std::tm t{};
  t.tm_year = std::atoi(key) - 1900;
  t.tm_mon = std::atoi(key + 5) - 1;
  t.tm_mday = std::atoi(key + 8);
  return timegm(&t);
}

// Start texts of many forms over the days around the range: every 13
// minutes, at and a second either side of every half hour, and every 37
// seconds in the hours around the range's first and last UTC midnights.
std::vector<std::string> start_texts(const char* first, const char* last) {
  std::vector<std::string> out;
  time_t from = utc_midnight(first) - 3 * 86400;
  time_t to = utc_midnight(last) + 4 * 86400;
  auto add_forms = [&](time_t at) {
    out.push_back(wall_text(at, 0, 'T', ".000Z"));
    out.push_back(wall_text(at, 0, ' ', ""));
    out.push_back(wall_text(at, 14 * 3600 + 59 * 60, 'T', "+14:59"));
    out.push_back(wall_text(at, -(14 * 3600 + 59 * 60), ' ', ".5-14:59"));
    out.push_back(wall_text(at, 5 * 3600 + 30 * 60, 'T', "+05:30"));
    out.push_back(wall_text(at - 1, 0, 'T', ".9996Z"));  // SQLite rounds it to `at`
    out.push_back(wall_text(at - 1, -3 * 3600, 'T', ".9994-03:00"));
  };
  for (time_t at = from; at < to; at += 13 * 60) add_forms(at);
  for (time_t at = from; at < to; at += 30 * 60) {
    add_forms(at - 1);
    add_forms(at);
    add_forms(at + 1);
  }
  for (time_t midnight : {utc_midnight(first), utc_midnight(last) + 86400}) {
    for (time_t at = midnight - 2 * 3600; at < midnight + 3600; at += 37) add_forms(at);
  }
  // Texts that are not plain date-times: SQLite's own reading decides.
  out.push_back(std::string(first) + "T12:00");
  out.push_back(std::string(first) + " 12:00:00 +01:00");
  out.push_back(std::string(first) + "T24:00:00Z");
  out.push_back(std::string(last) + "TT23:30:00");
  out.push_back(wall_text(utc_midnight(first) + 2 * 86400, 0, ' ', " garbage"));  // inside a month's inner range
  out.push_back(wall_text(utc_midnight(first) + 2 * 86400, 0, 'T', " +01:00"));
  return out;
}

TEST(SegmentFilterReader, KeepsWhatSqlitesLocalDayFilterKeeps) {
  struct Case {
    const char* zone;
    const char* start;
    const char* end;
    bool in_reader;          // false: SQLite maps the year, the filter stays in SQL
    bool no_moment = false;  // the days never were on the local clock
  };
  const Case cases[] = {
      {"Europe/Berlin", "2026-03-29", "2026-03-29", true},        // summer time starts
      {"Europe/Berlin", "2026-03-01", "2026-03-31", true},        // a month
      {"Europe/Berlin", "2026-10-25", "2026-11-01", true},        // winter time on the first day
      {"America/Sao_Paulo", "2018-11-04", "2018-11-10", true},    // the first day's midnight skipped
      {"America/Sao_Paulo", "2019-02-10", "2019-02-16", true},    // after the last day, 23:00 of it again
      {"America/Sao_Paulo", "2019-02-17", "2019-02-17", true},    // the day that starts twice
      {"Pacific/Apia", "2011-12-25", "2011-12-31", true},         // 30 December skipped
      {"Pacific/Apia", "2011-12-30", "2011-12-30", true, true},   // the day that never was
      {"Australia/Lord_Howe", "2026-04-05", "2026-04-05", true},  // half an hour back
      {"Asia/Kolkata", "2026-03-01", "2026-03-31", true},
      // Back from summer time at 00:07:30 (23:07:30 UTC), into the day before.
      {"AAA0BBB-1,M3.5.0/0:07:30,M10.5.0/0:07:30", "2026-10-25", "2026-10-31", true},
      {"AAA0BBB-1,M3.5.0/0:07:30,M10.5.0/0:07:30", "2026-10-18", "2026-10-24", true},
      {"America/New_York", "1969-12-28", "1970-01-05", false},
      {"Europe/Berlin", "2037-03-01", "2037-03-31", false},
  };
  sqlite3* handle = nullptr;
  ASSERT_EQ(sqlite3_open(":memory:", &handle), SQLITE_OK);
  db::Connection conn(handle);
  conn.exec("CREATE TABLE segments (user_id TEXT NOT NULL, start_time TEXT NOT NULL)");
  size_t kept_by_reader = 0;
  for (const Case& c : cases) {
    ZoneScope zone(c.zone);
    conn.exec("DELETE FROM segments");
    auto insert = conn.prepare("INSERT INTO segments VALUES ('u', ?1)");
    for (const std::string& text : start_texts(c.start, c.end)) {
      insert.bind(1, text);
      insert.exec();
      insert.reset();
    }
    std::string label = fmt::format("{} {} {}", c.zone, c.start, c.end);

    SegmentFilter filter;
    filter.owner = "u";
    filter.days = SegmentFilter::Days::Range;
    filter.start_date = c.start;
    filter.end_date = c.end;
    SegmentWhere where(filter, SegmentWhere::DayTest::InReader);
    EXPECT_EQ(where.sql().find("date(") == std::string::npos, c.in_reader) << label << ": " << where.sql();
    auto read = conn.prepare("SELECT ae.start_time FROM segments ae" + where.sql() + " ORDER BY ae.rowid");
    where.bind(read);
    std::vector<std::string> got;
    while (read.step()) {
      if (where.keeps(conn, sqlite3_column_value(read.raw(), 0))) got.push_back(read.get_text(0));
    }

    auto plain = conn.prepare(
        "SELECT start_time FROM segments WHERE date(start_time, 'localtime') BETWEEN ?1 AND ?2 ORDER BY rowid");
    plain.bind_all(c.start, c.end);
    std::vector<std::string> want;
    while (plain.step()) want.push_back(plain.get_text(0));

    EXPECT_EQ(want.empty(), c.no_moment) << label;
    EXPECT_EQ(got, want) << label;
    if (c.in_reader) kept_by_reader += got.size();
  }
  EXPECT_GT(kept_by_reader, 10000u);
}

}  // namespace
}  // namespace vantory::commands::app_usage
