// A month's usage summary over a heavy year of segments (about 1,430 a day):
// the plain local-day filter without the (user_id, start_time) index, the
// same with the index and the start-time prefilter, and, as the floor, a
// bare scan of the month's rows in an index that covers every column read.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "bench_owner.h"
#include "commands/app_usage/segment_reads.h"
#include "store/db.h"
#include "store/migration_runner.h"

namespace {

using namespace vantory;
namespace au = commands::app_usage;

constexpr int kSegmentsPerDay = 1430;

// Built once: a profile database with a year (2025-07-01 .. 2026-06-30) of segments.
db::Connection& heavy_year() {
  static db::Connection conn = [] {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    std::string path = (std::filesystem::temp_directory_path() / fmt::format("vantory-bench-{}.db", getpid())).string();
    sqlite3* handle = nullptr;
    sqlite3_open(path.c_str(), &handle);
    db::Connection c(handle);
    std::remove(path.c_str());  // unlinked at once; the open file stays usable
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
    return c;
  }();
  return conn;
}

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

void summary_case(benchmark::State& state, bool with_index) {
  auto& conn = heavy_year();
  set_index(conn, with_index);
  au::SegmentFilter filter = march(with_index);
  au::SegmentWhere where(filter);
  bool by_window = state.range(0) != 0;
  static bool printed[2] = {false, false};
  if (!printed[with_index]) {
    print_plan(conn, with_index ? "index + prefilter" : "plain", au::app_usage_summary_sql(filter, where, by_window));
    printed[with_index] = true;
  }
  size_t rows = 0;
  for (auto _ : state) {
    auto out = au::read_app_usage_summary(conn, filter, by_window);
    rows = out.size();
    benchmark::DoNotOptimize(out);
  }
  int64_t segments = 0;
  for (const auto& r : au::read_app_usage_summary(conn, filter, false)) segments += r["open_count"].get<int64_t>();
  state.counters["groups"] = static_cast<double>(rows);
  state.counters["segments"] = static_cast<double>(segments);
}

void BM_MonthSummary_PlainLocalDayFilter(benchmark::State& state) { summary_case(state, false); }
void BM_MonthSummary_IndexAndPrefilter(benchmark::State& state) { summary_case(state, true); }

// The floor: the month's rows (the same UTC span) read from an index that
// holds every column the summary reads, summed without grouping or joins.
void BM_MonthRows_BareCoveringIndexScan(benchmark::State& state) {
  auto& conn = heavy_year();
  conn.exec(
      "CREATE INDEX IF NOT EXISTS bench_covering ON app_entries(user_id, start_time, project_id, app_name,"
      " window_title, icon_key, duration, productive_time, idle_time, break_time, avg_intensity, peak_intensity)");
  const char* sql =
      "SELECT COUNT(*), SUM(duration), SUM(productive_time), SUM(idle_time), SUM(break_time), AVG(avg_intensity),"
      " MAX(peak_intensity), MAX(icon_key), MAX(window_title), MAX(project_id), MAX(app_name)"
      " FROM app_entries INDEXED BY bench_covering"
      " WHERE user_id = ?1 AND start_time >= '2026-02-28T23:00:00' AND start_time < '2026-03-31T22:00:00'";
  int64_t count = 0;
  for (auto _ : state) {
    auto stmt = conn.prepare(sql);
    stmt.bind(1, kBenchOwner);
    stmt.step();
    count = stmt.get_int64(0);
  }
  state.counters["segments"] = static_cast<double>(count);
  conn.exec("DROP INDEX bench_covering");
}

// Argument: groupByWindow (0 or 1).
BENCHMARK(BM_MonthSummary_PlainLocalDayFilter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MonthSummary_IndexAndPrefilter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_MonthRows_BareCoveringIndexScan)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
