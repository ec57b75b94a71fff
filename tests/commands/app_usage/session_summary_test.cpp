// A report range's summary read from the sessions' kept parts answers what
// the read of every segment answers, figure for figure, on a profile file in
// Europe/Berlin: sessions within a day, across midnight, over both changes of
// the clock in 2026, with no local date, a break, one still open, one whose
// segments stray days from it, one with a start of another form; every range of up to ten days over them;
// and again after each kind of change to the rows (a segment written, edited,
// moved to another session, deleted; a session edited or deleted; a session
// and its segments moved to another owner; but not the sync flags), in another
// zone, after the file is opened again, and while another program holds the
// write lock (answered at once, nothing kept); and kept for a whole history by
// the fill that follows a read which found parts missing.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "commands/app_usage/active_hours.h"
#include "commands/app_usage/part_fill.h"
#include "commands/app_usage/range_summary.h"
#include "store/db.h"
#include "store/migration_runner.h"
#include "support/zone_scope.h"

namespace vantory::commands::app_usage::kept_parts_test {
namespace {

using nlohmann::json;
using test::ZoneScope;

constexpr double kNowMs = 1'798'000'000'000.0;  // 2026-12-23, after every session

struct Session {
  const char* id;
  const char* start;
  const char* end;  // nullptr: still open
  json date_local;
  const char* type = "work";
};

struct Segment {
  const char* session;
  const char* start;
  const char* app;
  int duration;
  int productive;
  int idle = 0;
  int breaks = 0;
  json icon = nullptr;
};

const Session kSessions[] = {
    {"day", "2026-03-26T08:00:00Z", "2026-03-26T10:00:00Z", "2026-03-26"},
    {"midnight", "2026-03-27T22:30:00Z", "2026-03-28T00:10:00Z", "2026-03-27"},  // 23:30 to 01:10
    {"spring", "2026-03-29T00:30:00Z", "2026-03-29T02:30:00Z", "2026-03-29"},    // 01:30 CET to 04:30 CEST
    {"no-date", "2026-03-30T12:00:00Z", "2026-03-30T13:00:00Z", nullptr},
    {"pause", "2026-03-30T13:00:00Z", "2026-03-30T13:15:00Z", "2026-03-30", "break"},
    {"stray", "2026-03-31T09:00:00Z", "2026-03-31T10:00:00Z", "2026-03-31"},
    {"open", "2026-04-01T09:00:00Z", nullptr, "2026-04-01"},
    {"autumn", "2026-10-25T00:00:00Z", "2026-10-25T02:30:00Z", "2026-10-25"},  // 02:00 CEST to 03:30 CET
    {"other-owner", "2026-03-26T11:00:00Z", "2026-03-26T12:00:00Z", "2026-03-26"},
    {"odd", "2026-03-26T23:00:00Z", "2026-03-27T00:30:00Z", "2026-03-27"},
};

const Segment kSegments[] = {
    {"day", "2026-03-26T08:00:00Z", "Editor", 600, 540, 60, 0, "editor-icon"},
    {"day", "2026-03-26T08:10:00Z", "Terminal", 300, 300},
    {"day", "2026-03-26T08:15:00Z", "Editor", 20, 0, 0, 0, "later-icon"},  // no seconds: its duration
    {"day", "2026-03-26T08:40:00Z", "Browser", 1200, 900, 200, 100},       // starts after a gap
    {"day", "2026-03-26T08:40:00Z", "Mail", 60, 60},                       // same start
    {"midnight", "2026-03-27T22:30:00Z", "Editor", 1800, 1700, 100},
    {"midnight", "2026-03-27T23:00:00Z", "Terminal", 2400, 2400},
    {"midnight", "2026-03-27T23:50:00Z", "Editor", 1200, 1000, 200, 0, "editor-icon"},
    {"spring", "2026-03-29T00:30:00Z", "Editor", 1800, 1800},
    {"spring", "2026-03-29T00:55:00Z", "Browser", 3600, 3000, 600},  // over 02:00 CET
    {"spring", "2026-03-29T02:00:00Z", "Editor", 1800, 1800},
    {"no-date", "2026-03-30T12:00:00Z", "Editor", 3000, 2800, 200},
    {"pause", "2026-03-30T13:00:00Z", "Player", 900, 0, 0, 900},
    {"stray", "2026-03-31T09:00:00Z", "Editor", 1800, 1800},
    {"stray", "2026-04-03T09:00:00Z", "Editor", 600, 600},  // three days on
    {"open", "2026-04-01T09:00:00Z", "Editor", 1200, 1100, 100},
    {"autumn", "2026-10-25T00:00:00Z", "Editor", 1800, 1800},
    {"autumn", "2026-10-25T00:45:00Z", "Browser", 2700, 2400, 300},  // over 03:00 CEST
    {"autumn", "2026-10-25T01:40:00Z", "Terminal", 1800, 1800},
    {"other-owner", "2026-03-26T11:00:00Z", "Editor", 3600, 3600},
    {"orphan", "2026-03-27T10:00:00Z", "Editor", 60, 60},  // a session the file does not hold
    {"odd", "2026-03-26T23:00:00Z", "Terminal", 300, 300},
    {"odd", "2026-03-26T24:00:00Z", "Editor", 600, 600},  // SQLite reads the 27th's first hour
};

class SessionSummaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           fmt::format("vantory-session-summary-{}-{}", getpid(),
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    conn_ = open();
    store::run_migrations(conn_, store::MigrationTarget::profile);
    conn_.exec("PRAGMA foreign_keys = OFF");  // owners and a segment of a session the file does not hold
    for (const Session& s : kSessions) {
      conn_.execute(
          "INSERT INTO time_entries (id, user_id, entry_type, date_local, start_time, end_time, duration, "
          "productive_time, idle_time, break_time, is_active, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, "
          "?6, ?7, ?8, ?9, ?10, ?11, 'now', 'now')",
          s.id, std::string(s.id) == "other-owner" ? "u2" : "u", s.type,
          s.date_local.is_null() ? std::optional<std::string>() : s.date_local.get<std::string>(), s.start,
          s.end ? std::optional<std::string>(s.end) : std::nullopt, 0, 0, 0, 0, s.end ? 0 : 1);
    }
    int n = 0;
    for (const Segment& g : kSegments) {
      conn_.execute(
          "INSERT INTO app_entries (id, user_id, time_entry_id, app_name, start_time, duration, productive_time,"
          " idle_time, break_time, icon_key, created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9,"
          " ?10, 'now', 'now')",
          fmt::format("seg-{}", ++n), std::string(g.session) == "other-owner" ? "u2" : "u", g.session, g.app, g.start,
          g.duration, g.productive, g.idle, g.breaks,
          g.icon.is_null() ? std::optional<std::string>() : g.icon.get<std::string>());
    }
    // The sessions' totals are their segments'.
    conn_.exec(
        "UPDATE time_entries SET productive_time = (SELECT COALESCE(SUM(productive_time), 0) FROM app_entries a"
        " WHERE a.time_entry_id = time_entries.id), idle_time = (SELECT COALESCE(SUM(idle_time), 0) FROM"
        " app_entries a WHERE a.time_entry_id = time_entries.id), duration = (SELECT COALESCE(SUM(duration), 0)"
        " FROM app_entries a WHERE a.time_entry_id = time_entries.id)");
  }
  void TearDown() override {
    conn_ = db::Connection();
    std::filesystem::remove_all(dir_);
  }

  db::Connection open() {
    return db::Connection::open((dir_ / "profile.db").string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  }
  void reopen() {
    conn_ = db::Connection();
    conn_ = open();
    conn_.exec("PRAGMA foreign_keys = OFF");
  }
  int64_t kept() { return conn_.query_int64("SELECT COUNT(*) FROM session_summaries"); }
  int64_t kept(const char* id) {
    return conn_.query_int64("SELECT COUNT(*) FROM session_summaries WHERE time_entry_id = ?1", id);
  }

  std::filesystem::path dir_;
  db::Connection conn_;
};

// What the pages take of a summary: the sessions, the active hours, and for
// each session of the range its applications in order and its strip.
json figures(const json& summary) {
  const json& texts = summary.at("apps").at("texts");
  std::map<std::string, bool> in_range;
  for (const json& e : summary.at("entries")) in_range[e.at("id").get<std::string>()] = true;
  json apps = json::object();
  for (const json& row : summary.at("apps").at("rows")) {
    const std::string session = texts[row[0].get<size_t>()].get<std::string>();
    if (!in_range.count(session)) continue;
    const int64_t icon = row[2].get<int64_t>();
    apps[session].push_back(
        json::array({texts[row[1].get<size_t>()], icon < 0 ? json() : texts[icon], row[3], row[4]}));
  }
  json strips = json::array();
  for (const json& p : summary.at("apps").at("strips"))
    strips.push_back(json::array({texts[p[0].get<size_t>()], p[1], p[2], p[3]}));
  return {{"entries", summary.at("entries")}, {"hours", summary.at("hours")}, {"apps", apps}, {"strips", strips}};
}

const char* const kDays[] = {"2026-03-25", "2026-03-26", "2026-03-27", "2026-03-28", "2026-03-29",
                             "2026-03-30", "2026-03-31", "2026-04-01", "2026-04-02", "2026-04-03"};

// Every range of one to `longest` days over the March sessions, the ten days, and the autumn
// Sunday alone and with its neighbours.
std::vector<std::pair<std::string, std::string>> ranges(size_t longest) {
  std::vector<std::pair<std::string, std::string>> out;
  const size_t n = std::size(kDays);
  for (size_t a = 0; a < n; ++a)
    for (size_t b = a; b < n && b < a + longest; ++b) out.emplace_back(kDays[a], kDays[b]);
  if (longest < n) out.emplace_back(kDays[0], kDays[n - 1]);
  out.emplace_back("2026-10-25", "2026-10-25");
  out.emplace_back("2026-10-24", "2026-10-26");
  return out;
}

// Each range and owner: the kept parts' answer (read twice: making the parts, then from them) equals the segments'.
void expect_same_figures(db::Connection& conn, const std::string& when, size_t longest = 3) {
  for (const char* owner : {"u", "u2"}) {
    for (const auto& [start, end] : ranges(longest)) {
      const json raw = figures(read_range_summary_from_segments(conn, owner, start, end, kNowMs));
      EXPECT_EQ(figures(read_range_summary(conn, owner, start, end, kNowMs)), raw)
          << when << ": " << owner << " " << start << " to " << end;
      const int before = sqlite3_total_changes(conn.raw());
      EXPECT_EQ(figures(read_range_summary(conn, owner, start, end, kNowMs)), raw)
          << when << ", again: " << owner << " " << start << " to " << end;
      EXPECT_EQ(sqlite3_total_changes(conn.raw()), before) << when << ": the second read writes nothing";
    }
  }
}

TEST_F(SessionSummaryTest, KeptPartsGiveTheFiguresOfEverySegment) {
  ZoneScope zone("Europe/Berlin");
  EXPECT_EQ(kept(), 0);
  expect_same_figures(conn_, "first reads", std::size(kDays));
  // Every finished session is kept but the one whose segments stray past the day after it
  // and the one with a start of another form.
  EXPECT_EQ(kept(), 7);
  EXPECT_EQ(kept("stray"), 0);
  EXPECT_EQ(kept("open"), 0);
  EXPECT_EQ(kept("odd"), 0) << "a start that is not a plain date and time";
  // The day's figures, not only equal: its applications as the segments add them up.
  const json day = figures(read_range_summary(conn_, "u", "2026-03-26", "2026-03-26", kNowMs));
  EXPECT_EQ(day.at("apps").at("day"),
            json::parse(R"([["Editor", "editor-icon", 9.0, 10.333333333333334], ["Terminal", null, 5.0, 5.0],
                            ["Browser", null, 15.0, 20.0], ["Mail", null, 1.0, 1.0]])"));

  reopen();
  EXPECT_EQ(kept(), 7);
  expect_same_figures(conn_, "the file opened again", std::size(kDays));
}

TEST_F(SessionSummaryTest, EachChangeDropsTheSessionsPartAndTheFiguresFollow) {
  ZoneScope zone("Europe/Berlin");
  struct Change {
    const char* what;
    const char* sql;
    std::vector<const char*> dropped;
  };
  const Change changes[] = {
      {"a segment written",
       "INSERT INTO app_entries (id, user_id, time_entry_id, app_name, start_time, duration,"
       " productive_time, created_at, updated_at) VALUES ('new', 'u', 'day',"
       " 'Editor', '2026-03-26T09:30:00Z', 120, 120, 'now', 'now')",
       {"day"}},
      {"a segment's seconds edited", "UPDATE app_entries SET productive_time = 100 WHERE id = 'seg-9'", {"spring"}},
      {"segments marked synced and given a project", "UPDATE app_entries SET synced = 1, project_id = 'p'", {}},
      {"sessions marked synced", "UPDATE time_entries SET synced = 1, note = 'n'", {}},
      {"rows written again as they are",
       "UPDATE time_entries SET start_time = start_time, productive_time = productive_time;"
       " UPDATE app_entries SET start_time = start_time, icon_key = icon_key, app_name = app_name",
       {}},
      {"a segment's icon edited", "UPDATE app_entries SET icon_key = 'other' WHERE id = 'seg-17'", {"autumn"}},
      {"a segment moved to another session",
       "UPDATE app_entries SET time_entry_id = 'pause' WHERE id = 'seg-12'",
       {"no-date", "pause"}},
      {"a segment deleted", "DELETE FROM app_entries WHERE id = 'seg-2'", {"day"}},
      {"a session's end edited",
       "UPDATE time_entries SET end_time = '2026-03-29T03:00:00Z' WHERE id = 'spring'",
       {"spring"}},
      {"a session's day edited",
       "UPDATE time_entries SET date_local = '2026-03-28' WHERE id = 'midnight'",
       {"midnight"}},
      {"a session deleted with its segments",
       "DELETE FROM time_entries WHERE id = 'pause'; DELETE FROM app_entries WHERE time_entry_id = 'pause'",
       {"pause"}},
      {"a session and its segments moved to another owner",
       "UPDATE time_entries SET user_id = 'u2' WHERE id = 'no-date';"
       " UPDATE app_entries SET user_id = 'u2' WHERE time_entry_id = 'no-date'",
       {"no-date"}},
      // From here on the session is read from every segment of the range.
      {"a segment moved two days off its session",
       "UPDATE app_entries SET start_time = '2026-03-25T12:00:00Z'"
       " WHERE id = 'seg-6'",
       {"midnight"}},
  };
  for (const Change& change : changes) {
    expect_same_figures(conn_, std::string("before ") + change.what);
    for (const char* id : change.dropped) ASSERT_EQ(kept(id), 1) << change.what << ": " << id;
    const int64_t before = kept();
    conn_.exec(change.sql);
    for (const char* id : change.dropped) EXPECT_EQ(kept(id), 0) << change.what << ": " << id;
    EXPECT_EQ(kept(), before - static_cast<int64_t>(change.dropped.size())) << change.what;
    expect_same_figures(conn_, std::string("after ") + change.what);
  }
  EXPECT_EQ(kept("midnight"), 0) << "a session reaching two days off is not kept";
}

TEST_F(SessionSummaryTest, WhileAnotherProgramWritesTheReadAnswersAtOnceAndKeepsNothing) {
  ZoneScope zone("Europe/Berlin");
  conn_.exec("PRAGMA busy_timeout = 5000");
  db::Connection writer = open();
  writer.exec("BEGIN IMMEDIATE");
  const json raw = figures(read_range_summary_from_segments(conn_, "u", "2026-03-25", "2026-04-03", kNowMs));
  EXPECT_EQ(figures(read_range_summary(conn_, "u", "2026-03-25", "2026-04-03", kNowMs)), raw);
  EXPECT_EQ(kept(), 0);
  EXPECT_EQ(conn_.query_int64("PRAGMA busy_timeout"), 5000) << "the wait for the lock is put back";
  writer.exec("ROLLBACK");
  EXPECT_EQ(figures(read_range_summary(conn_, "u", "2026-03-25", "2026-04-03", kNowMs)), raw);
  EXPECT_EQ(kept(), 5);  // the owner's finished sessions of those days but the straying one
}

TEST_F(SessionSummaryTest, PartsKeptInAnotherZoneAreMadeAgain) {
  {
    ZoneScope zone("Europe/Berlin");
    expect_same_figures(conn_, "Berlin");
  }
  {
    ZoneScope zone("America/New_York");
    expect_same_figures(conn_, "New York");
    const json new_york_day = figures(read_range_summary(conn_, "u", "2026-03-27", "2026-03-27", kNowMs));
    ZoneScope back("Europe/Berlin");
    EXPECT_NE(figures(read_range_summary(conn_, "u", "2026-03-27", "2026-03-27", kNowMs)), new_york_day)
        << "the zone moves the hours";
    expect_same_figures(conn_, "Berlin again");
  }
}

TEST_F(SessionSummaryTest, AFillKeepsWhatThePagesReadsWouldKeepNewestWeekFirstEachDayOnce) {
  ZoneScope zone("Europe/Berlin");
  auto on_conn = [&](const std::function<void(db::Connection&)>& fn) { fn(conn_); };
  auto never = [] { return false; };
  // Stopped after its first read: only the newest week holding a session without a part.
  int reads_left = 1;
  EXPECT_EQ(fill_missing_parts(on_conn, "u", kNowMs, [&] { return reads_left-- <= 0; }), 1);
  EXPECT_EQ(kept(), 1);
  EXPECT_EQ(kept("autumn"), 1);

  // The rest: the March week once (its straying and oddly written sessions cannot be kept, and
  // are not read again), none of the other owner's, none of the open session.
  EXPECT_EQ(fill_missing_parts(on_conn, "u", kNowMs, never), 1);
  for (const char* id : {"day", "midnight", "spring", "no-date", "pause", "autumn"}) EXPECT_EQ(kept(id), 1) << id;
  EXPECT_EQ(kept(), 6);
  const int before = sqlite3_total_changes(conn_.raw());
  EXPECT_EQ(fill_missing_parts(on_conn, "u", kNowMs, never), 1) << "the week of the two that cannot be kept";
  EXPECT_EQ(sqlite3_total_changes(conn_.raw()), before) << "and nothing written";
  EXPECT_EQ(fill_missing_parts(on_conn, "nobody", kNowMs, never), 0);

  // What was kept answers as every segment does, and a page's read finds nothing more to keep for the owner.
  for (const auto& [start, end] : ranges(std::size(kDays))) {
    bool missing = false;
    const json summary = read_range_summary(conn_, "u", start, end, kNowMs, &missing);
    EXPECT_EQ(figures(summary), figures(read_range_summary_from_segments(conn_, "u", start, end, kNowMs)))
        << start << " to " << end;
    auto holds = [&](const std::string& day) { return start <= day && day <= end; };
    const bool unkeepable = holds("2026-03-27") || holds("2026-03-31");
    EXPECT_EQ(missing, unkeepable) << start << " to " << end;
  }
  EXPECT_EQ(sqlite3_total_changes(conn_.raw()), before);
}

}  // namespace
}  // namespace vantory::commands::app_usage::kept_parts_test
