// The start-time bounds never drop a segment the local-day filter keeps:
// checked by SQLite itself over start texts of every offset, in zones with
// daylight saving, half-hour and extreme offsets.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <sqlite3.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "commands/app_usage/local_day_prefilter.h"
#include "store/db.h"
#include "support/zone_scope.h"

namespace vantory::commands::app_usage {
namespace {

using test::ZoneScope;

db::Connection memory_db() {
  sqlite3* handle = nullptr;
  sqlite3_open(":memory:", &handle);
  return db::Connection(handle);
}

// A start text for the UTC instant `utc`, written with an offset of `offset_minutes`.
std::string start_text(time_t utc, int offset_minutes, const char* suffix_form, char separator) {
  time_t wall = utc + offset_minutes * 60;
  std::tm t{};
  gmtime_r(&wall, &t);
  std::string text = fmt::format("{:04}-{:02}-{:02}{}{:02}:{:02}:{:02}.000", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                                 separator, t.tm_hour, t.tm_min, t.tm_sec);
  if (std::string_view(suffix_form) == "Z") return text + "Z";
  if (std::string_view(suffix_form) == "none") return text;
  int a = std::abs(offset_minutes);
  return text + fmt::format("{}{:02}:{:02}", offset_minutes < 0 ? '-' : '+', a / 60, a % 60);
}

time_t utc_of(int y, int m, int d) {
  std::tm t{};
  t.tm_year = y - 1900;
  t.tm_mon = m - 1;
  t.tm_mday = d;
  return timegm(&t);
}

struct Range {
  const char* start;
  const char* end;
  int y, m, d;  // the first day, for generating instants around it
  int days;
};

TEST(LocalDayPrefilter, KeepsEverySegmentOfTheLocalDays) {
  const char* zones[] = {"Europe/Berlin",       "America/New_York", "Pacific/Kiritimati", "Pacific/Pago_Pago",
                         "Australia/Lord_Howe", "Asia/Kathmandu",   "America/Santiago",   "UTC"};
  const Range ranges[] = {
      {"2026-03-29", "2026-03-29", 2026, 3, 29, 1},   // spring forward in Europe
      {"2026-10-25", "2026-10-25", 2026, 10, 25, 1},  // fall back in Europe
      {"2026-03-01", "2026-03-31", 2026, 3, 1, 31},   // a month with a change (Europe, US)
      {"2026-04-05", "2026-04-06", 2026, 4, 5, 2},    // southern changes (Lord Howe, Santiago)
      {"2026-12-31", "2027-01-01", 2026, 12, 31, 2},  // across a year
  };
  const struct {
    int minutes;
    const char* form;
  } offsets[] = {{0, "Z"},        {0, "+00:00"},    {0, "none"},     {899, "+hh:mm"}, {-899, "+hh:mm"},
                 {330, "+hh:mm"}, {-480, "+hh:mm"}, {840, "+hh:mm"}, {-720, "+hh:mm"}};
  for (const char* zone : zones) {
    ZoneScope scope(zone);
    for (const Range& r : ranges) {
      auto bounds = start_time_bounds(r.start, r.end);
      ASSERT_TRUE(bounds) << zone << " " << r.start;
      db::Connection conn = memory_db();
      conn.exec("CREATE TABLE t (start_time TEXT)");
      auto insert = conn.prepare("INSERT INTO t VALUES (?1)");
      time_t first = utc_of(r.y, r.m, r.d) - 3 * 86400;
      time_t last = utc_of(r.y, r.m, r.d) + (r.days + 3) * 86400;
      conn.exec("BEGIN");
      for (time_t at = first; at < last; at += 29 * 60) {
        for (const auto& o : offsets) {
          for (char sep : {'T', ' '}) {
            insert.bind(1, start_text(at, o.minutes, o.form, sep));
            insert.exec();
            insert.reset();
          }
        }
      }
      conn.exec("COMMIT");
      auto in_days = conn.query_int64("SELECT COUNT(*) FROM t WHERE date(start_time, 'localtime') BETWEEN ?1 AND ?2",
                                      r.start, r.end);
      auto lost = conn.query_int64(
          "SELECT COUNT(*) FROM t WHERE date(start_time, 'localtime') BETWEEN ?1 AND ?2"
          " AND NOT (start_time >= ?3 AND start_time < ?4)",
          r.start, r.end, bounds->from, bounds->before);
      EXPECT_GT(in_days, 0) << zone << " " << r.start;
      EXPECT_EQ(lost, 0) << zone << " " << r.start << " bounds " << bounds->from << " " << bounds->before;
      // And the range stays narrow: a few extra days of rows at most.
      auto outside = conn.query_int64(
          "SELECT COUNT(*) FROM t WHERE start_time >= ?1 AND start_time < ?2"
          " AND NOT (date(start_time, 'localtime') BETWEEN ?3 AND ?4)",
          bounds->from, bounds->before, r.start, r.end);
      EXPECT_LE(outside, in_days * 7 / (2 * r.days)) << zone << " " << r.start;
    }
  }
}

TEST(LocalDayPrefilter, BoundsAreWholeUtcDaysAroundTheLocalDays) {
  ZoneScope scope("Europe/Berlin");
  auto march = start_time_bounds("2026-03-01", "2026-03-31");
  ASSERT_TRUE(march);
  EXPECT_EQ(march->from, "2026-02-28");
  EXPECT_EQ(march->before, "2026-04-02");
  ZoneScope utc("UTC");
  auto day = start_time_bounds("2026-06-15", "2026-06-15");
  ASSERT_TRUE(day);
  EXPECT_EQ(day->from, "2026-06-14");
  EXPECT_EQ(day->before, "2026-06-17");
}

TEST(LocalDayPrefilter, NoBoundsForKeysThatAreNotCalendarDays) {
  for (const char* key : {"", "2026-3-01", "2026-02-30", "2026-13-01", "2026-00-10", "20260301", "2026-03-01T00",
                          "abcd-ef-gh", "0000-01-01"}) {
    EXPECT_FALSE(start_time_bounds(key, "2026-03-31")) << key;
    EXPECT_FALSE(start_time_bounds("2026-03-01", key)) << key;
  }
  EXPECT_TRUE(start_time_bounds("2024-02-29", "2024-02-29"));
  EXPECT_TRUE(start_time_bounds_today());
}

// SQLite reads a day past its month's end, and the hour 24, as later days: a
// range starting early in a month keeps such texts of the month before.
TEST(LocalDayPrefilter, KeepsTextsReadPastTheirMonthOrHour) {
  const char* texts[] = {"2026-02-29T10:00:00Z",      "2026-02-30T23:59:59Z",      "2026-02-31T23:30:00-14:59",
                         "2026-02-31T24:59:59-14:59", "2026-04-31T23:00:00-14:00", "2026-03-01T24:00:00Z",
                         "2024-02-30T12:00:00Z",      "2026-06-31 20:00:00-10:00"};
  for (const char* zone : {"Europe/Berlin", "Pacific/Kiritimati", "Pacific/Pago_Pago", "UTC"}) {
    ZoneScope scope(zone);
    db::Connection conn = memory_db();
    conn.exec("CREATE TABLE t (start_time TEXT)");
    for (const char* text : texts) conn.execute("INSERT INTO t VALUES (?1)", text);
    for (const char* month : {"2026-03", "2026-05", "2024-03", "2026-07"}) {
      for (int day = 1; day <= 6; ++day) {
        std::string key = fmt::format("{}-{:02}", month, day);
        auto bounds = start_time_bounds(key, key);
        ASSERT_TRUE(bounds) << key;
        auto lost = conn.query_int64(
            "SELECT COUNT(*) FROM t WHERE date(start_time, 'localtime') = ?1"
            " AND NOT (start_time >= ?2 AND start_time < ?3)",
            key, bounds->from, bounds->before);
        EXPECT_EQ(lost, 0) << zone << " " << key << " from " << bounds->from;
      }
    }
  }
}

// A text in the inner range that reads as a plain date and time lies in the
// requested days; every form the check takes is one SQLite reads within 15
// hours of its own wall clock, and the forms it declines are left to SQLite.
TEST(LocalDayPrefilter, PlainDateTimesAreReadAsTheirOwnWallClock) {
  db::Connection conn = memory_db();
  struct Case {
    const char* text;
    bool plain;
  } cases[] = {
      {"2026-03-15T10:00:00.000Z", true},
      {"2026-03-15 10:00:00+00:00", true},
      {"2026-03-15T10:00", true},
      {"2026-03-15T10:00Z", true},
      {"2026-03-15T23:59:59.9999999999-14:59", true},
      {"2026-03-15T00:00:00+14:59", true},
      {"2026-03-15T10:00:00z", true},
      {"2024-02-29T12:00:00Z", true},
      {"2026-02-29T12:00:00Z", false},  // read as 1 March
      {"2026-04-31T12:00:00Z", false},
      {"2026-03-15T24:00:00Z", false},  // read as the next day
      {"2026-03-15T10:60:00Z", false},
      {"2026-03-15T10:00:60Z", false},
      {"2026-03-15T10:00:00+15:00", false},
      {"2026-03-15T10:00:00.Z", false},
      {"2026-03-15t10:00:00Z", false},
      {"2026-03-15T10:00:00Z ", false},  // SQLite reads it; left to SQLite all the same
      {"2026-03-15TT10:00:00", false},
      {"2026-03-15", false},
      {"2026-03-15T10", false},
      {"2026-03-15T10:00:00+0100", false},
      {"", false},
      {"now", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(reads_as_plain_date_time(c.text), c.plain) << c.text;
    if (!c.plain) continue;
    auto hours_off = conn.query_opt_text(
        "SELECT CAST(round(abs(julianday(?1) - julianday(substr(?1, 1, 10) || ' ' || substr(?1, 12, 5))) * 24, 3)"
        " AS TEXT)",
        c.text);
    ASSERT_TRUE(hours_off) << c.text;
    EXPECT_LE(std::stod(*hours_off), 15.0) << c.text;
  }
}

}  // namespace
}  // namespace vantory::commands::app_usage
