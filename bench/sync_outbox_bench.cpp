// The outbox protocol over a long-lived outbox (100,000 acknowledged events
// and 5,000 open ones, five versions each of 1,000 entities): one claim of
// the largest batch, the status counters, and the snapshot of a profile with
// 20,000 application segments and 2,000 time entries.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>

#include "bench_owner.h"
#include "commands/sync/outbox_claim.h"
#include "commands/sync/outbox_stats.h"
#include "commands/sync/sync_snapshot.h"
#include "store/db.h"
#include "store/migration_runner.h"
#include "store/time_text.h"

namespace {

using namespace vantory;
namespace sync = commands::sync;

// Builds one profile database on the first call and hands the same connection to the three cases,
// so the cost of filling it stays out of their loops. The claim case changes the open events and
// puts them back at the start of each iteration, not at its end; the other two cases time reads of
// the outbox counters and of the whole profile.
db::Connection& busy_profile() {
  static db::Connection conn = [] {
    std::string path =
        (std::filesystem::temp_directory_path() / fmt::format("vantory-sync-bench-{}.db", getpid())).string();
    sqlite3* handle = nullptr;
    sqlite3_open(path.c_str(), &handle);
    db::Connection c(handle);
    std::remove(path.c_str());  // unlinked at once; the open file stays usable
    // Keeps the rollback journal in memory instead of in a file beside the unlinked database.
    c.exec("PRAGMA journal_mode = MEMORY");
    store::run_migrations(c, store::MigrationTarget::profile);
    c.exec("PRAGMA foreign_keys = OFF");  // segments name entries the benchmark does not make
    c.exec("BEGIN");
    c.execute(
        "INSERT INTO user_profile (id, display_name, work_schedule, timezone, created_at, updated_at) "
        "VALUES (?1, 'Bench', '{}', 'UTC', 'x', 'x')",
        kBenchOwner);
    auto event = c.prepare(
        "INSERT INTO sync_outbox (id, local_profile_id, device_id, entity_type, entity_id, operation, payload_json, "
        "idempotency_key, status, created_at) VALUES (?1, ?2, 'dev', ?3, ?4, 'upsert', '{}', ?1, ?5, ?6)");
    // The modulo gives each entity five events: seg-7 has done-7, done-20007 and so on up to
    // done-80007.
    for (int i = 0; i < 100000; ++i) {
      event.bind_all(fmt::format("done-{}", i), kBenchOwner, "app_entry", fmt::format("seg-{}", i % 20000), "synced",
                     fmt::format("2026-01-{:02}T10:00:{:02}+00:00", 1 + i % 28, i % 60));
      event.exec();
      // SQLite refuses new bindings on a stepped statement until it is reset.
      event.reset();
    }
    // Here the versions of an entity are neighbours, and their dates rise with the number: open-5
    // to open-9 all belong to ft-1, dated 1 to 5 February.
    for (int i = 0; i < 5000; ++i) {
      event.bind_all(fmt::format("open-{}", i), kBenchOwner, "focus_template", fmt::format("ft-{}", i / 5), "pending",
                     fmt::format("2026-02-{:02}T10:{:02}:00+00:00", 1 + i % 5, i % 60));
      event.exec();
      event.reset();
    }
    auto segment = c.prepare(
        "INSERT INTO app_entries (id, user_id, time_entry_id, app_name, window_title, start_time, end_time, duration, "
        "created_at, updated_at) VALUES (?1, ?2, ?3, 'Editor', 'main.cpp', ?4, ?4, 60, ?4, ?4)");
    for (int i = 0; i < 20000; ++i) {
      std::string at = fmt::format("2026-03-{:02}T{:02}:{:02}:00+00:00", 1 + i % 28, i % 24, i % 60);
      // Ten segments share an entry: seg-0 to seg-9 name te-0, and seg-19999 names te-1999, the
      // last entry made below.
      segment.bind_all(fmt::format("seg-{}", i), kBenchOwner, fmt::format("te-{}", i / 10), at);
      segment.exec();
      segment.reset();
    }
    auto entry = c.prepare(
        "INSERT INTO time_entries (id, user_id, start_time, end_time, is_active, status, created_at, updated_at) "
        "VALUES (?1, ?2, ?3, ?3, 0, 'COMPLETED', ?3, ?3)");
    for (int i = 0; i < 2000; ++i) {
      entry.bind_all(fmt::format("te-{}", i), kBenchOwner,
                     fmt::format("2026-03-{:02}T08:{:02}:00+00:00", 1 + i % 28, i % 60));
      entry.exec();
      entry.reset();
    }
    c.exec("COMMIT");
    return c;
  }();
  return conn;
}

void BM_ClaimLargestBatch(benchmark::State& state) {
  auto& conn = busy_profile();
  size_t claimed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Without this, later iterations would start from what earlier claims left. The id pattern
    // spares the acknowledged events, and the pause keeps the update out of the time.
    conn.exec(
        "UPDATE sync_outbox SET status = 'pending', synced_at = NULL, last_attempt_at = NULL "
        "WHERE id LIKE 'open-%'");
    state.ResumeTiming();
    auto events = sync::claim_outbox_events(conn, kBenchOwner, 500, store::now_rfc3339());
    claimed = events.size();
    benchmark::DoNotOptimize(events);
  }
  state.counters["claimed"] = static_cast<double>(claimed);
  // Read after the loop, so it counts only what the last claim marked as synced: each iteration
  // first sets every open event back to pending.
  state.counters["superseded"] = static_cast<double>(
      conn.query_int64("SELECT COUNT(*) FROM sync_outbox WHERE id LIKE 'open-%' AND status = 'synced'"));
}

void BM_OutboxStatus(benchmark::State& state) {
  auto& conn = busy_profile();
  for (auto _ : state) benchmark::DoNotOptimize(sync::load_outbox_stats(conn, kBenchOwner));
}

void BM_Snapshot(benchmark::State& state) {
  auto& conn = busy_profile();
  store::ActiveIdentity identity{kBenchOwner, "dev", std::nullopt};
  size_t bytes = 0;
  for (auto _ : state) {
    auto snapshot = sync::sync_snapshot(conn, identity);
    // Turning the snapshot into text is inside the timed loop, so the figure covers building and
    // serialising it.
    bytes = snapshot.dump().size();
  }
  state.counters["json_bytes"] = static_cast<double>(bytes);
}

BENCHMARK(BM_ClaimLargestBatch)->Unit(benchmark::kMillisecond);
// In registration order this runs after the claim case and sees the open events as its last claim
// left them; run alone, it sees them as first inserted.
BENCHMARK(BM_OutboxStatus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Snapshot)->Unit(benchmark::kMillisecond);

}  // namespace
