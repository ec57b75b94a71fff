// A month's usage summary over a heavy year of segments (about 1,430 a day):
// the plain local-day filter without the (user_id, start_time) index, the
// same with the index and the start-time prefilter, the same grouped by
// SQLite itself (GROUP BY, what the summary ran before it grouped the
// segments as it reads them), and, as the floor, a bare scan of the month's
// rows in an index that covers every column read.
//
// The floor's index lives in a copy of the database (the summary's planner
// would take it otherwise), so the summary and the floor can run in turns:
// the AgainstBareScan cases time one of each per iteration and report the
// median of their ratios, which a loaded machine slows alike.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <vector>

#include "bench_owner.h"
#include "commands/app_usage/segment_reads.h"
#include "store/db.h"
#include "store/migration_runner.h"

namespace {

using namespace vantory;
namespace au = commands::app_usage;

constexpr int kSegmentsPerDay = 1430;

std::string temp_db_path(const char* role) {
  return (std::filesystem::temp_directory_path() / fmt::format("vantory-bench-{}-{}.db", role, getpid())).string();
}

// Opened as the store opens a profile: without SQLite's own mutex (the store
// keeps one per connection).
db::Connection open_db(const std::string& path) {
  return db::Connection::open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
}

struct Databases {
  db::Connection year;   // a profile database with a year (2025-07-01 .. 2026-06-30) of segments
  db::Connection floor;  // the same rows in a copy that also has the floor's covering index
};

// Built once. Both files are unlinked once made; the open files stay usable.
Databases& databases() {
  static Databases dbs = [] {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    std::string path = temp_db_path("summary");
    std::string floor_path = temp_db_path("floor");
    db::Connection c = open_db(path);
    c.exec("PRAGMA journal_mode = MEMORY");
    store::run_migrations(c, store::MigrationTarget::profile);
    c.exec("PRAGMA foreign_keys = OFF");  // the segments name sessions that the benchmark does not make
    c.exec("BEGIN");
    auto insert = c.prepare(
        "INSERT INTO app_entries (id, user_id, time_entry_id, app_name, window_title, start_time, end_time, duration,"
        " productive_time, idle_time, break_time, avg_intensity, peak_intensity, created_at, updated_at, project_id,"
        " icon_key) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6, ?7, ?8, ?9, 0, ?10, ?11, ?6, ?6, ?12, ?13)");
    std::tm first{};
    first.tm_year = 125;
    first.tm_mon = 6;
    first.tm_mday = 1;
    time_t start = timegm(&first);
    int64_t n = 0;
    for (int day = 0; day < 365; ++day) {
      for (int i = 0; i < kSegmentsPerDay; ++i, ++n) {
        time_t at = start + day * 86400 + i * 60;
        std::tm t{};
        gmtime_r(&at, &t);
        std::string when = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.000Z", t.tm_year + 1900, t.tm_mon + 1,
                                       t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
        int app = static_cast<int>(n % 37);
        insert.bind_all(fmt::format("seg-{}", n), kBenchOwner, fmt::format("te-{}", n / 40), fmt::format("App {}", app),
                        fmt::format("App {} window {}", app, (n / 37) % 7), when, int64_t{55}, int64_t{40}, int64_t{15},
                        (n % 100) / 100.0, (n % 50) / 50.0, fmt::format("p{}", n % 9), fmt::format("k{}", app));
        insert.exec();
        insert.reset();
      }
    }
    c.exec("COMMIT");
    insert = db::Statement();
    c.execute("VACUUM INTO ?1", floor_path);
    db::Connection floor = open_db(floor_path);
    floor.exec(
        "CREATE INDEX bench_covering ON app_entries(user_id, start_time, project_id, app_name, window_title, icon_key,"
        " duration, productive_time, idle_time, break_time, avg_intensity, peak_intensity)");
    std::remove(path.c_str());
    std::remove(floor_path.c_str());
    return Databases{std::move(c), std::move(floor)};
  }();
  return dbs;
}

db::Connection& heavy_year() { return databases().year; }
db::Connection& floor_copy() { return databases().floor; }

au::SegmentFilter march(bool prefilter) {
  au::SegmentFilter f;
  f.owner = kBenchOwner;
  f.days = au::SegmentFilter::Days::Range;
  f.start_date = "2026-03-01";
  f.end_date = "2026-03-31";
  f.prefilter = prefilter;
  return f;
}

void print_plan(db::Connection& conn, const std::string& label, const std::string& sql) {
  auto stmt = conn.prepare("EXPLAIN QUERY PLAN " + sql);
  int params = sqlite3_bind_parameter_count(stmt.raw());
  for (int i = 1; i <= params; ++i) stmt.bind(i, "x");
  std::cerr << label << ":\n";
  while (stmt.step()) std::cerr << "  " << stmt.get_text(3) << "\n";
}

void set_index(db::Connection& conn, bool present) {
  conn.exec(present ? "CREATE INDEX IF NOT EXISTS idx_app_entries_user_start_time ON app_entries(user_id, start_time)"
                    : "DROP INDEX IF EXISTS idx_app_entries_user_start_time");
}

enum class Form { Plain, IndexAndPrefilter, SqlGrouping };

nlohmann::json summary(db::Connection& conn, Form form, bool by_window) {
  au::SegmentFilter filter = march(form != Form::Plain);
  return form == Form::SqlGrouping ? au::read_app_usage_summary_grouped(conn, filter, by_window)
                                   : au::read_app_usage_summary(conn, filter, by_window);
}

void count_groups(benchmark::State& state, db::Connection& conn, Form form) {
  int64_t segments = 0;
  for (const auto& r : summary(conn, form, false)) segments += r["open_count"].get<int64_t>();
  state.counters["groups"] = static_cast<double>(summary(conn, form, state.range(0) != 0).size());
  state.counters["segments"] = static_cast<double>(segments);
}

void summary_case(benchmark::State& state, Form form) {
  auto& conn = heavy_year();
  set_index(conn, form != Form::Plain);
  bool by_window = state.range(0) != 0;
  static bool printed[3] = {false, false, false};
  if (!printed[static_cast<int>(form)]) {
    au::SegmentFilter filter = march(form != Form::Plain);
    au::SegmentWhere where(filter);
    const char* labels[] = {"plain", "index + prefilter", "index + prefilter, grouped by SQLite"};
    print_plan(conn, labels[static_cast<int>(form)],
               form == Form::SqlGrouping ? au::app_usage_grouped_summary_sql(filter, where, by_window)
                                         : au::app_usage_summary_sql(filter, where, by_window));
    printed[static_cast<int>(form)] = true;
  }
  for (auto _ : state) benchmark::DoNotOptimize(summary(conn, form, by_window));
  count_groups(state, conn, form);
}

void BM_MonthSummary_PlainLocalDayFilter(benchmark::State& state) { summary_case(state, Form::Plain); }
void BM_MonthSummary_IndexAndPrefilter(benchmark::State& state) { summary_case(state, Form::IndexAndPrefilter); }
void BM_MonthSummary_SqlGrouping(benchmark::State& state) { summary_case(state, Form::SqlGrouping); }

// The floor: the month's rows (the same UTC span) read from an index that
// holds every column the summary reads, summed without grouping or joins.
int64_t bare_scan(db::Connection& conn) {
  auto stmt = conn.prepare(
      "SELECT COUNT(*), SUM(duration), SUM(productive_time), SUM(idle_time), SUM(break_time), AVG(avg_intensity),"
      " MAX(peak_intensity), MAX(icon_key), MAX(window_title), MAX(project_id), MAX(app_name)"
      " FROM app_entries INDEXED BY bench_covering"
      " WHERE user_id = ?1 AND start_time >= '2026-02-28T23:00:00' AND start_time < '2026-03-31T22:00:00'");
  stmt.bind(1, kBenchOwner);
  stmt.step();
  return stmt.get_int64(0);
}

void BM_MonthRows_BareCoveringIndexScan(benchmark::State& state) {
  auto& conn = floor_copy();
  int64_t count = 0;
  for (auto _ : state) count = bare_scan(conn);
  state.counters["segments"] = static_cast<double>(count);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The summary (index and prefilter; folded, or grouped by SQLite) and the
// floor in turns, the order turned with each iteration so neither always runs
// on the other's warm cache; the time is the summary's, `ratio` the median of
// summary / floor over the iterations, with the floor's and the ratio's lowest
// and highest beside the medians (a loaded machine shows in their spread).
void against_bare_scan(benchmark::State& state, Form form) {
  auto& conn = heavy_year();
  auto& floor = floor_copy();
  set_index(conn, true);
  bool by_window = state.range(0) != 0;
  using Clock = std::chrono::steady_clock;
  const auto ms_of = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
  std::vector<double> summary_ms, floor_ms, ratios;
  bool floor_first = false;
  for (auto _ : state) {
    double s = 0;
    double f = 0;
    if (floor_first) {
      auto t0 = Clock::now();
      benchmark::DoNotOptimize(bare_scan(floor));
      auto t1 = Clock::now();
      benchmark::DoNotOptimize(summary(conn, form, by_window));
      auto t2 = Clock::now();
      f = ms_of(t0, t1);
      s = ms_of(t1, t2);
    } else {
      auto t0 = Clock::now();
      benchmark::DoNotOptimize(summary(conn, form, by_window));
      auto t1 = Clock::now();
      benchmark::DoNotOptimize(bare_scan(floor));
      auto t2 = Clock::now();
      s = ms_of(t0, t1);
      f = ms_of(t1, t2);
    }
    floor_first = !floor_first;
    state.SetIterationTime(s / 1000);
    summary_ms.push_back(s);
    floor_ms.push_back(f);
    ratios.push_back(s / f);
  }
  state.counters["summary_ms"] = median(summary_ms);
  state.counters["floor_ms"] = median(floor_ms);
  state.counters["floor_ms_min"] = floor_ms.empty() ? 0 : *std::min_element(floor_ms.begin(), floor_ms.end());
  state.counters["floor_ms_max"] = floor_ms.empty() ? 0 : *std::max_element(floor_ms.begin(), floor_ms.end());
  state.counters["ratio"] = median(ratios);
  state.counters["ratio_min"] = ratios.empty() ? 0 : *std::min_element(ratios.begin(), ratios.end());
  state.counters["ratio_max"] = ratios.empty() ? 0 : *std::max_element(ratios.begin(), ratios.end());
  state.counters["rounds"] = static_cast<double>(ratios.size());
}

void BM_MonthSummary_AgainstBareScan(benchmark::State& state) { against_bare_scan(state, Form::IndexAndPrefilter); }
void BM_MonthSummary_SqlGroupingAgainstBareScan(benchmark::State& state) {
  against_bare_scan(state, Form::SqlGrouping);
}

// Argument: groupByWindow (0 or 1).
BENCHMARK(BM_MonthSummary_PlainLocalDayFilter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MonthSummary_IndexAndPrefilter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MonthSummary_SqlGrouping)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MonthRows_BareCoveringIndexScan)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// Six seconds of summaries in turns with the floor: a few hundred rounds each.
BENCHMARK(BM_MonthSummary_AgainstBareScan)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(6.0);
BENCHMARK(BM_MonthSummary_SqlGroupingAgainstBareScan)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

}  // namespace
