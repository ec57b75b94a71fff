// Applying pulled batches: a first pull of a long history is one transaction
// over thousands of rows, so the per-row cost is what a restore waits for.
// Each batch is 2,000 closed time entries over 20 projects (rollups included)
// on a migrated profile database whose sync triggers fire: new rows (insert
// path) and the same rows again (update path, every row winning the newer test).
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include <filesystem>

#include "bench_owner.h"
#include "commands/sync/sync_pull.h"
#include "store/db.h"
#include "store/migration_runner.h"

namespace {

using namespace vantory;
using nlohmann::json;

constexpr int kRows = 2000;

// The profile file lives in the temporary folder for the run (WAL needs its
// side files beside a real one) and is removed at exit.
struct BenchProfile {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / fmt::format("vantory-pull-bench-{}.db", getpid());
  db::Connection conn = db::Connection::open(path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  ~BenchProfile() {
    conn = db::Connection();
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path.string() + suffix);
  }
};

// The page cache as SQLite sets it by default (2 MB) or larger: a long
// transaction that outgrows it spills pages to the log mid-batch.
db::Connection& profile(int64_t cache_kib) {
  static BenchProfile bench;
  static bool ready = false;
  db::Connection& c = bench.conn;
  c.exec(fmt::format("PRAGMA cache_size = -{}", cache_kib));
  if (ready) return c;
  ready = true;
  c.exec("PRAGMA journal_mode = WAL");
  store::run_migrations(c, store::MigrationTarget::profile);
  c.exec("PRAGMA foreign_keys = ON");
  c.execute(
      "INSERT INTO user_profile (id, auth_user_id, display_name, work_schedule, timezone, created_at, updated_at) "
      "VALUES (?1, ?1, 'Bench', '{}', 'UTC', '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')",
      kBenchOwner);
  // Not the active row (the migrations made one); the triggers only need the owner's row.
  c.execute(
      "INSERT INTO canonical_identity (profile_id, device_id, auth_user_id, is_active, created_at, updated_at) "
      "VALUES (?1, 'device-1', ?1, 0, '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z')",
      kBenchOwner);
  json projects = json::array();
  for (int p = 0; p < 20; ++p) {
    projects.push_back({{"id", fmt::format("p{}", p)},
                        {"user_id", kBenchOwner},
                        {"name", fmt::format("Project {}", p)},
                        {"billing_method", "hourly"},
                        {"rate", 50},
                        {"updated_at", "2026-01-01T00:00:00Z"}});
  }
  commands::sync::apply_cloud_batch(c, kBenchOwner, "project", projects, {});
  return c;
}

json entries(int64_t batch, const char* stamp) {
  json rows = json::array();
  for (int i = 0; i < kRows; ++i) {
    rows.push_back({{"id", fmt::format("e-{}-{}", batch, i)},
                    {"user_id", kBenchOwner},
                    {"project_id", fmt::format("p{}", i % 20)},
                    {"start_time", "2026-01-02T08:00:00+00:00"},
                    {"end_time", "2026-01-02T09:00:00+00:00"},
                    {"productive_time", 3000},
                    {"idle_time", 600},
                    {"tags", {"deep"}},
                    {"note", "pulled"},
                    {"updated_at", stamp}});
  }
  return rows;
}

void BM_PullTimeEntries_NewRows(benchmark::State& state) {
  auto& conn = profile(state.range(0));
  int64_t batch = 0;
  for (auto _ : state) {
    state.PauseTiming();
    json rows = entries(++batch, "2026-01-03T00:00:00Z");
    state.ResumeTiming();
    benchmark::DoNotOptimize(commands::sync::apply_cloud_batch(conn, kBenchOwner, "time_entry", rows, {}));
  }
  state.counters["rows/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kRows), benchmark::Counter::kIsRate);
}

void BM_PullTimeEntries_SameRowsAgain(benchmark::State& state) {
  auto& conn = profile(state.range(0));
  json rows = entries(0, "2026-01-03T00:00:00Z");
  commands::sync::apply_cloud_batch(conn, kBenchOwner, "time_entry", rows, {});
  for (auto _ : state) {
    benchmark::DoNotOptimize(commands::sync::apply_cloud_batch(conn, kBenchOwner, "time_entry", rows, {}));
  }
  state.counters["rows/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kRows), benchmark::Counter::kIsRate);
}

}  // namespace

// Argument: the page cache in KiB.
BENCHMARK(BM_PullTimeEntries_NewRows)->Arg(2000)->Arg(65536)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_PullTimeEntries_SameRowsAgain)->Arg(2000)->Arg(65536)->Unit(benchmark::kMillisecond)->MinTime(3.0);
