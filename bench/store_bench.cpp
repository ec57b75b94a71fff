// Store start-up costs: migrating a new data folder; the open, synchronous
// backup refresh and migration replay of a root database holding a year of
// data (what a start that migrates pays before it migrates); and the whole
// start-up as vantory-host runs it ("store ready": from spawn to the first
// answer from the profile's store), fresh and with a year, with the time its
// end of input then waits for the background backup copy.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <unistd.h>

#include <chrono>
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

// 365 days of 20 time entries and 75 application segments each (7,300 entries,
// 547,500 segments), owned by `owner`.
void fill_year(db::Connection& conn, const std::string& owner) {
  db::Transaction tx(conn);
  conn.execute("INSERT INTO projects (id, user_id, name, created_at, updated_at) VALUES ('p', ?1, 'Work', 't', 't')",
               owner);
  auto entry = conn.prepare(
      "INSERT INTO time_entries (id, user_id, project_id, start_time, end_time, duration, date_local, created_at, "
      "updated_at, status, is_active) "
      "VALUES (?1, ?2, 'p', ?3, ?3, 1800, ?4, ?3, ?3, 'FINALIZED', 0)");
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
}

// A year in a root database alone (the open, backup refresh and replay).
struct YearOfData {
  test::TempDir dir;
  std::filesystem::path path = dir.path() / "Vantory" / "vantory.db";
  int64_t bytes = 0;

  YearOfData() {
    QuietStdout quiet;
    auto conn = store::open_database(path);
    store::run_migrations(conn, store::MigrationTarget::root);
    fill_year(conn, conn.query_opt_text("SELECT profile_id FROM canonical_identity").value_or(""));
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

// --- the whole start-up, through vantory-host ----------------------------------

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double ms_between(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// A data folder the host has started once (current, no product data).
fs::path started_folder(const test::TempDir& dir) {
  test::HostProcess host(dir.path());
  host.call("get_projects_local");
  host.finish();
  return dir.path() / "Vantory";
}

std::string active_profile(const fs::path& folder) {
  auto root = db::Connection::open((folder / "vantory.db").string(), SQLITE_OPEN_READONLY);
  return root.query_opt_text("SELECT profile_id FROM canonical_identity WHERE is_active = 1").value_or("");
}

// From spawn to the first answer that needed the profile's store; the
// iteration time. The exit after end of input waits for the backup copy.
void time_starts(benchmark::State& state, const fs::path& data_dir, bool fresh_each) {
  double exit_ms = 0;
  for (auto _ : state) {
    std::unique_ptr<test::TempDir> own;
    fs::path dir = data_dir;
    if (fresh_each) {
      own = std::make_unique<test::TempDir>();
      dir = own->path();
    }
    auto spawned = Clock::now();
    test::HostProcess host(dir);
    auto reply = host.call("get_projects_local");
    auto ready = Clock::now();
    if (!reply.ok) state.SkipWithError(reply.error.c_str());
    host.finish();
    auto exited = Clock::now();
    state.SetIterationTime(ms_between(spawned, ready) / 1000.0);
    exit_ms += ms_between(ready, exited);
  }
  state.counters["end_of_input_to_exit_ms"] = exit_ms / static_cast<double>(state.iterations());
}

void BM_StoreReady_FirstStartEmptyFolder(benchmark::State& state) { time_starts(state, {}, true); }
BENCHMARK(BM_StoreReady_FirstStartEmptyFolder)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StoreReady_FreshStore(benchmark::State& state) {
  static test::TempDir dir;
  static fs::path folder = started_folder(dir);
  time_starts(state, dir.path(), false);
  state.counters["profile_MiB"] =
      static_cast<double>(fs::file_size(folder / "profiles" / active_profile(folder) / "data.db")) / (1024.0 * 1024.0);
}
BENCHMARK(BM_StoreReady_FreshStore)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_StoreReady_StoreWithAYear(benchmark::State& state) {
  static test::TempDir dir;
  static fs::path file = [] {
    fs::path folder = started_folder(dir);
    std::string owner = active_profile(folder);
    fs::path profile = folder / "profiles" / owner / "data.db";
    auto conn = db::Connection::open(profile.string(), SQLITE_OPEN_READWRITE);
    conn.exec("PRAGMA foreign_keys = ON");
    fill_year(conn, owner);
    return profile;
  }();
  time_starts(state, dir.path(), false);
  state.counters["profile_MiB"] = static_cast<double>(fs::file_size(file)) / (1024.0 * 1024.0);
}
BENCHMARK(BM_StoreReady_StoreWithAYear)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
