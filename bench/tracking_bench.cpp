// Tracking costs with history: one heartbeat checkpoint with a day of entries
// behind it and with a year (the same work is expected: every statement is a
// keyed single-row read or write), and reading today's entries with a year.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <future>

#include "app/app_error.h"
#include "app/program.h"
#include "ipc/events.h"
#include "store/access.h"
#include "store/time_text.h"
#include "support/host_process.h"
#include "support/null_sink.h"

namespace {

using namespace vantory;
using nlohmann::json;

using test::NullSink;

// A seeded day holds eight half-hour entries, starting on the hour from 08:00 to 15:00 UTC, so
// none overlap or cross midnight. A year makes 365 * 8 = 2920 finished entries.
constexpr int kEntriesPerDay = 8;

// One store for the process (its slots are set once); history grows as the
// benchmarks ask for more days, so they run from the smallest to the largest.
struct TrackingStore {
  // Members are destroyed in reverse order: the program goes first, then the sink it was given,
  // and the directory with its database files last. Keep these three in this order.
  test::TempDir dir;
  NullSink sink;
  std::unique_ptr<Program> program;
  std::string owner;
  std::string project_id;
  std::string running_id;
  int days = 0;
  // Running total sent with each checkpoint. It carries on from one benchmark run to the next, so
  // the reported time never goes backwards for the one running entry.
  int64_t productive = 0;

  bool ready = false;

  TrackingStore() {
    // Set before the program is made, so that whatever it reads from this variable already points
    // into the temporary directory.
    setenv("LOCALAPPDATA", dir.path().c_str(), 1);
    program = std::make_unique<Program>(sink, true);
    if (program->start_store() != 0) return;
    try {
      // Called only to see whether it throws. Without an active profile, ready stays false, the
      // ids stay empty, and the benchmarks skip themselves.
      store::active_profile_connection();
    } catch (const AppError&) {
      return;  // a build whose start-up opens no profile database
    }
    ready = true;
    owner = store::require_active_user_id(std::nullopt);
    project_id = call("create_project_local", {{"name", "Bench"}, {"billingMethod", "hourly"}, {"rate", 50}})["id"];
    running_id = call("create_time_entry_local", {{"projectId", project_id}})["id"];
  }

  // Turns the dispatcher's callback into a blocking call, so a measured iteration covers the whole
  // round trip. The callback refers to the promise on this stack frame, so the wait must come
  // before the return. A failed reply aborts the process, which keeps an error from being timed as
  // a quick success.
  json call(std::string_view name, json args) {
    std::promise<ipc::Reply> done;
    program->dispatcher().invoke(name, ipc::Payload{std::move(args)}, "main",
                                 [&](ipc::Reply reply) { done.set_value(std::move(reply)); });
    ipc::Reply reply = done.get_future().get();
    if (!reply.ok) {
      fprintf(stderr, "%.*s failed: %s\n", static_cast<int>(name.size()), name.data(), reply.error.c_str());
      std::abort();
    }
    return reply.value;
  }

  // Finished entries with their activity rows, kEntriesPerDay per day before today.
  void ensure_days(int wanted) {
    // History only grows: asking for fewer days than exist changes nothing. Going from 1 to 365
    // adds days 2 to 365, which is 364 * 8 = 2912 entries.
    if (wanted <= days) return;
    int64_t day_ms = 86'400'000;
    // Integer division drops the time of day and leaves midnight UTC: 90,000,000 ms / 86,400,000
    // is 1, which gives 86,400,000.
    int64_t today_ms = store::parse_rfc3339_ms(store::now_rfc3339()).value_or(0) / day_ms * day_ms;
    store::with_profile_db([&](db::Connection& conn) {
      db::Transaction tx(conn);
      auto entry = conn.prepare(
          "INSERT INTO time_entries (id, user_id, project_id, entry_type, date_local, start_time, end_time, duration, "
          "is_active, productive_time, idle_time, created_at, updated_at, status, total_seconds, start_at, end_at, "
          "duration_ms, rollup_duration) VALUES (?1, ?2, ?3, 'work', ?4, ?5, ?6, 1800, 0, 1700, 100, ?5, ?6, "
          "'FINALIZED', 1800, ?7, ?8, 1800000, 1800)");
      auto activity = conn.prepare(
          "INSERT INTO activity_entries (id, user_id, time_entry_id, keystrokes, created_at, updated_at) VALUES (?1, "
          "?2, ?3, 100, ?4, ?5)");
      for (int d = days + 1; d <= wanted; ++d) {
        int64_t day_start = today_ms - d * day_ms;
        std::string date = store::timestamp_from_unix_ms(day_start)->substr(0, 10);
        for (int i = 0; i < kEntriesPerDay; ++i) {
          int64_t start = day_start + (8 + i) * 3'600'000;
          std::string id = "h-" + std::to_string(d) + "-" + std::to_string(i);
          std::string start_text = *store::timestamp_from_unix_ms(start);
          std::string end_text = *store::timestamp_from_unix_ms(start + 1'800'000);
          entry.reset();
          entry.bind_all(id, owner, project_id, date, start_text, end_text, start, start + 1'800'000);
          entry.exec();
          activity.reset();
          activity.bind_all("a-" + id, owner, id, start, end_text);
          activity.exec();
        }
      }
      tx.commit();
    });
    // Moved on only after the commit. If an insert throws, the count stays as it was and the next
    // call begins at the same day.
    days = wanted;
  }
};

// Built on first use, inside the first benchmark that asks for it, and before that benchmark's
// timed loop.
TrackingStore& tracking_store() {
  static TrackingStore s;
  return s;
}

void BM_HeartbeatCheckpoint(benchmark::State& state) {
  TrackingStore& s = tracking_store();
  if (!s.ready) return state.SkipWithError("no profile database");
  s.ensure_days(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    s.productive += 25;
    s.call("checkpoint_tracking_local", {{"id", s.running_id},
                                         {"isActive", true},
                                         {"productiveTime", s.productive},
                                         {"idleTime", 0},
                                         {"breakTime", 0},
                                         {"keystrokes", 12},
                                         {"intensity", 40}});
  }
  state.counters["days"] = static_cast<double>(s.days);
}
BENCHMARK(BM_HeartbeatCheckpoint)->Arg(1)->Arg(365)->Unit(benchmark::kMicrosecond);

void BM_TodayEntries(benchmark::State& state) {
  TrackingStore& s = tracking_store();
  if (!s.ready) return state.SkipWithError("no profile database");
  s.ensure_days(static_cast<int>(state.range(0)));
  size_t rows = 0;
  for (auto _ : state) rows = s.call("get_today_time_entries_local", json::object()).size();
  state.counters["days"] = static_cast<double>(s.days);
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_TodayEntries)->Arg(365)->Unit(benchmark::kMicrosecond);

}  // namespace
