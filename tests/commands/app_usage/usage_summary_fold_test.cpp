// The summary folded as the segments are read answers what SQLite's own
// GROUP BY answers over the same segments, figure for figure: over
// segments at month and day borders and daylight-saving changes, idle ones,
// ones without project, window or icon, start texts of every form SQLite
// reads (and some it does not), and stored values of odd kinds.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <sqlite3.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "commands/app_usage/segment_reads.h"
#include "store/db.h"
#include "store/migration_runner.h"
#include "support/zone_scope.h"

namespace vantory::commands::app_usage {
namespace {

using nlohmann::json;

using test::ZoneScope;

db::Connection profile() {
  sqlite3* handle = nullptr;
  sqlite3_open(":memory:", &handle);
  db::Connection conn(handle);
  store::run_migrations(conn, store::MigrationTarget::profile);
  conn.exec("PRAGMA foreign_keys = OFF");  // segments of sessions the tests do not make
  return conn;
}

struct Segment {
  std::string start;
  std::string app = "Editor";
  json project = "p1";
  json window = nullptr;
  json icon = nullptr;
  json duration = 60;
  json productive = 60;
  json idle = 0;
  json avg = nullptr;
  json peak = nullptr;
};

void bind_json(db::Statement& stmt, int index, const json& v) {
  if (v.is_null()) {
    stmt.bind(index, nullptr);
  } else if (v.is_string()) {
    stmt.bind(index, v.get<std::string>());
  } else if (v.is_number_integer()) {
    stmt.bind(index, v.get<int64_t>());
  } else {
    stmt.bind(index, v.get<double>());
  }
}

void insert(db::Connection& conn, const std::vector<Segment>& segments) {
  auto stmt = conn.prepare(
      "INSERT INTO app_entries (id, user_id, time_entry_id, app_name, window_title, start_time, duration,"
      " productive_time, idle_time, break_time, avg_intensity, peak_intensity, created_at, updated_at, project_id,"
      " icon_key) VALUES (?1, 'u', 'te', ?2, ?3, ?4, ?5, ?6, ?7, 0, ?8, ?9, 'now', 'now', ?10, ?11)");
  static int n = 0;
  for (const Segment& s : segments) {
    stmt.bind(1, fmt::format("seg-{}", ++n));
    stmt.bind(2, s.app);
    bind_json(stmt, 3, s.window);
    stmt.bind(4, s.start);
    bind_json(stmt, 5, s.duration);
    bind_json(stmt, 6, s.productive);
    bind_json(stmt, 7, s.idle);
    bind_json(stmt, 8, s.avg);
    bind_json(stmt, 9, s.peak);
    bind_json(stmt, 10, s.project);
    bind_json(stmt, 11, s.icon);
    stmt.exec();
    stmt.reset();
  }
}

SegmentFilter days(const std::string& from, const std::string& to, bool prefilter) {
  SegmentFilter f;
  f.owner = "u";
  f.days = SegmentFilter::Days::Range;
  f.start_date = from;
  f.end_date = to;
  f.prefilter = prefilter;
  return f;
}

std::string utc_text(time_t at, const char* form) {
  std::tm t{};
  gmtime_r(&at, &t);
  return fmt::format(fmt::runtime(form), t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

// Start texts SQLite reads in other ways than the usual one, and some it
// does not read at all; each is a segment of its own application. (A Julian
// day number is left out: the start-time bounds never held those.)
const char* const kOddStarts[] = {
    "2026-02-28T23:30:00Z",       // 00:30 on 1 March in Berlin
    "2026-03-31T21:30:00Z",       // 23:30 on 31 March
    "2026-03-31T22:30:00Z",       // 00:30 on 1 April
    "2026-03-29T00:59:59Z",       // just before the change to summer time
    "2026-03-29T01:00:00Z",       // just after it
    "2026-02-29T10:00:00Z",       // read as 1 March
    "2026-02-31T23:30:00-14:59",  // read as 4 March, 14:29 UTC
    "2026-04-31T12:00:00Z",       // read as 1 May
    "2026-03-02T24:00:00Z",       // read as 3 March
    "2026-03-15",                 // a date alone: its midnight UTC
    "2026-03-15T10:00Z",          // no seconds
    "2026-03-15 10:00:00.123456789+05:30",
    "2026-03-15T10:00:00.9999999999Z",
    "2026-03-15t10:00:00Z",       // not read: lowercase separator
    "2026-03-15T10:00:00Z ",      // read: trailing blank
    "2026-03-15T10:00:00+15:00",  // not read: offset too large
    "2026-03-15 garbage",         // not read
    "2026-03-15TT10:00:00",       // read: SQLite skips any run of T
    "now",
};

TEST(UsageSummaryFold, EqualsSqliteGroupingOverThePlainLocalDayFilter) {
  ZoneScope zone("Europe/Berlin");
  db::Connection conn = profile();
  std::vector<Segment> segments;
  // Every 47 minutes from 25 February to 5 April, written with changing
  // offsets and separators, over a few applications and projects.
  std::tm first{};
  first.tm_year = 126;
  first.tm_mon = 1;
  first.tm_mday = 25;
  time_t start = timegm(&first);
  int i = 0;
  for (time_t at = start; at < start + 39 * 86400; at += 47 * 60, ++i) {
    Segment s;
    const char* forms[] = {"{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.000Z", "{:04}-{:02}-{:02} {:02}:{:02}:{:02}+00:00",
                           "{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.5"};
    s.start = utc_text(at, forms[i % 3]);
    s.app = fmt::format("App {}", i % 5);
    s.project = i % 4 == 0 ? json(nullptr) : json(fmt::format("p{}", i % 3));
    s.window = i % 6 == 0 ? json(nullptr) : json(fmt::format("w{}", i % 4));
    s.icon = i % 7 == 0 ? json(nullptr) : json(fmt::format("k{}", i % 11));
    s.duration = 30 + i % 90;
    s.productive = i % 8 == 0 ? 0 : 20 + i % 40;  // every eighth is idle
    s.idle = i % 8 == 0 ? s.duration : json(5);
    s.avg = i % 9 == 0 ? json(nullptr) : json((i % 10) / 10.0 + 0.01 * (i % 3));
    s.peak = i % 13 == 0 ? json(nullptr) : json((i % 17) / 17.0);
    segments.push_back(s);
  }
  int odd = 0;
  for (const char* text : kOddStarts) {
    Segment s;
    s.start = text;
    s.app = fmt::format("Odd {}", odd++);
    s.avg = 0.3;
    segments.push_back(s);
  }
  insert(conn, segments);
  conn.execute(
      "INSERT INTO app_category_map (id, user_id, app_name, category, created_at, updated_at) VALUES"
      " ('c1', 'u', 'App 1', 'Work', 'now', 'now'), ('c2', 'u', 'App 2', 7, 'now', 'now')");

  const std::pair<const char*, const char*> ranges[] = {
      {"2026-03-01", "2026-03-31"}, {"2026-03-03", "2026-03-03"}, {"2026-03-04", "2026-03-04"},
      {"2026-03-01", "2026-03-01"}, {"2026-03-29", "2026-03-29"}, {"2026-03-02", "2026-03-30"},
      {"2026-03-15", "2026-03-15"}, {"2026-02-26", "2026-04-04"}, {"2026-05-01", "2026-05-01"},
      {"2026-04-01", "2026-04-30"},
  };
  size_t groups = 0;
  for (const auto& [from, to] : ranges) {
    for (bool by_window : {false, true}) {
      // The grouped statement over the same scan: the prefiltered one reads
      // the segments in start-text order, the plain one in row order, and an
      // average adds its values in that order.
      json want = read_app_usage_summary_grouped(conn, days(from, to, true), by_window);
      EXPECT_EQ(read_app_usage_summary(conn, days(from, to, true), by_window), want)
          << from << " " << to << " by window " << by_window;
      EXPECT_EQ(read_app_usage_summary(conn, days(from, to, false), by_window),
                read_app_usage_summary_grouped(conn, days(from, to, false), by_window))
          << from << " " << to << " by window " << by_window;
      groups += want.size();
    }
    EXPECT_EQ(read_app_entries(conn, days(from, to, true)), read_app_entries(conn, days(from, to, false)))
        << from << " " << to;
    auto times = read_segment_times(conn, days(from, to, true));
    auto plain_times = read_segment_times(conn, days(from, to, false));
    ASSERT_EQ(times.size(), plain_times.size()) << from << " " << to;
    for (size_t k = 0; k < times.size(); ++k) EXPECT_EQ(times[k].start_time, plain_times[k].start_time);
  }
  EXPECT_GT(groups, 200u);
  // The odd texts that SQLite reads in March are counted there, the others not.
  json march = read_app_usage_summary(conn, days("2026-03-01", "2026-03-31", true), false);
  auto has = [&](const std::string& app) {
    for (const json& row : march) {
      if (row["app_name"] == app) return true;
    }
    return false;
  };
  EXPECT_TRUE(has("Odd 0"));
  EXPECT_TRUE(has("Odd 6"));    // 2026-02-31 read as 4 March
  EXPECT_FALSE(has("Odd 2"));   // April
  EXPECT_FALSE(has("Odd 13"));  // lowercase separator
  EXPECT_FALSE(has("Odd 16"));  // garbage
  EXPECT_TRUE(has("Odd 17"));   // TT
}

// Values of a kind the fold does not take: the read is SQLite's grouping,
// its answer or its error.
TEST(UsageSummaryFold, OddStoredValuesAnswerAsSqliteGroupingDoes) {
  ZoneScope zone("Europe/Berlin");
  const int64_t kMax = std::numeric_limits<int64_t>::max();
  struct Case {
    const char* name;
    std::vector<Segment> rows;
  };
  Segment plain{"2026-03-10T10:00:00Z"};
  auto with = [&](auto change) {
    Segment s = plain;
    change(s);
    return s;
  };
  const Case cases[] = {
      {"real duration", {plain, with([](Segment& s) { s.duration = 1.5; })}},
      {"text idle time", {plain, with([](Segment& s) { s.idle = "lots"; })}},
      {"text intensity", {plain, with([](Segment& s) { s.avg = "high"; })}},
      {"numeric project", {with([](Segment& s) { s.project = 12; })}},
      {"overflowing sum", {with([&](Segment& s) { s.duration = kMax; }), with([&](Segment& s) { s.duration = kMax; })}},
      {"huge sum", {with([&](Segment& s) { s.productive = kMax - 1; }), with([](Segment& s) { s.productive = 1; })}},
      {"empty texts", {with([](Segment& s) {
         s.app = "";
         s.project = "";
         s.window = "";
         s.icon = "";
       })}},
  };
  for (const Case& c : cases) {
    db::Connection conn = profile();
    insert(conn, c.rows);
    for (bool by_window : {false, true}) {
      std::optional<json> want, got;
      std::string want_error, got_error;
      try {
        want = read_app_usage_summary_grouped(conn, days("2026-03-01", "2026-03-31", false), by_window);
      } catch (const std::exception& e) {
        want_error = e.what();
      }
      try {
        got = read_app_usage_summary(conn, days("2026-03-01", "2026-03-31", true), by_window);
      } catch (const std::exception& e) {
        got_error = e.what();
      }
      EXPECT_EQ(got, want) << c.name;
      EXPECT_EQ(got_error, want_error) << c.name;
      EXPECT_TRUE(want || !want_error.empty()) << c.name;
    }
  }
  // A name stored as a blob fails the read as the grouped read fails.
  db::Connection conn = profile();
  insert(conn, {plain});
  conn.exec("UPDATE app_entries SET app_name = CAST('Editor' AS BLOB)");
  EXPECT_THROW(read_app_usage_summary_grouped(conn, days("2026-03-01", "2026-03-31", false), false), AppError);
  try {
    read_app_usage_summary(conn, days("2026-03-01", "2026-03-31", true), false);
    ADD_FAILURE() << "a blob name was read";
  } catch (const AppError& e) {
    EXPECT_NE(std::string(e.what()).find("Invalid column type Blob at index: 1, name: app_name"), std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace vantory::commands::app_usage
