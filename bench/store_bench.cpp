// Store start-up costs: migrating a new data folder, and the open, backup
// refresh and migration replay of a current store holding a year of data.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "store/migration_runner.h"
#include "store/open.h"
#include "support/host_process.h"

namespace {

using namespace vantory;

// The runner's lines would swamp the figures.
struct QuietStdout {
  QuietStdout() : saved(dup(fileno(stdout))) {
    std::fflush(stdout);
    FILE* null = std::fopen("/dev/null", "w");
    dup2(fileno(null), fileno(stdout));
    std::fclose(null);
  }
  ~QuietStdout() {
    std::fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
  }
  int saved;
};

void open_and_migrate(const std::filesystem::path& path) {
  auto conn = store::open_database(path);
  store::refresh_database_backup(conn, path);
  store::run_migrations(conn, store::MigrationTarget::root);
}

void BM_MigrateEmptyFolder(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto dir = std::make_unique<test::TempDir>();
    state.ResumeTiming();
    {
      QuietStdout quiet;
      open_and_migrate(dir->path() / "Vantory" / "vantory.db");
    }
    state.PauseTiming();
    dir.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MigrateEmptyFolder)->Unit(benchmark::kMillisecond);

// 365 days of 20 time entries and 1,500 application segments each.
struct YearOfData {
  test::TempDir dir;
  std::filesystem::path path = dir.path() / "Vantory" / "vantory.db";
  int64_t bytes = 0;

  YearOfData() {
    QuietStdout quiet;
    auto conn = store::open_database(path);
    store::run_migrations(conn, store::MigrationTarget::root);
    std::string owner = conn.query_opt_text("SELECT profile_id FROM canonical_identity").value_or("");
    db::Transaction tx(conn);
    conn.execute("INSERT INTO projects (id, user_id, name, created_at, updated_at) VALUES ('p', ?1, 'Work', 't', 't')",
                 owner);
    auto entry = conn.prepare(
        "INSERT INTO time_entries (id, user_id, project_id, start_time, end_time, duration, date_local, created_at, "
        "updated_at, status) "
        "VALUES (?1, ?2, 'p', ?3, ?3, 1800, ?4, ?3, ?3, 'FINALIZED')");
    auto segment = conn.prepare(
        "INSERT INTO app_entries (id, user_id, time_entry_id, app_name, window_title, start_time, end_time, duration, "
        "project_id, "
        "created_at, updated_at) VALUES (?1, ?2, ?3, ?4, 'Document', ?5, ?5, 24, 'p', ?5, ?5)");
    for (int day = 0; day < 365; ++day) {
      std::string date = fmt::format("2025-{:02}-{:02}", 1 + day / 31 % 12, 1 + day % 28);
      for (int e = 0; e < 20; ++e) {
        std::string id = fmt::format("te-{}-{}", day, e);
        std::string at = fmt::format("{}T{:02}:{:02}:00.000Z", date, 8 + e / 2, e % 2 * 30);
        entry.reset();
        entry.bind_all(id, owner, at, date);
        entry.exec();
        for (int s = 0; s < 75; ++s) {
          segment.reset();
          segment.bind_all(fmt::format("{}-{}", id, s), owner, id, fmt::format("App {}", s % 12), at);
          segment.exec();
        }
      }
    }
    tx.commit();
    conn.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    bytes = static_cast<int64_t>(std::filesystem::file_size(path));
  }
};

void BM_OpenCurrentStoreWithAYear(benchmark::State& state) {
  static YearOfData data;
  for (auto _ : state) {
    QuietStdout quiet;
    open_and_migrate(data.path);
  }
  state.counters["db_MiB"] = static_cast<double>(data.bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_OpenCurrentStoreWithAYear)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
