// Dispatch costs: in-process sync and async calls, and a vantory-host round trip.
#include <benchmark/benchmark.h>

#include <future>

#include "ipc/dispatcher.h"
#include "ipc/events.h"
#include "support/host_process.h"
#include "support/null_sink.h"

namespace {

using namespace vantory;
using nlohmann::json;

using test::NullSink;

// Times calls from invoke to reply with almost no work behind them. The two in-process cases each
// build their own Fixture, whose bodies return null, leaving the dispatcher's own cost; the third
// calls a separate host process.
struct Fixture {
  NullSink sink;
  AppContext app;
  ipc::BodyTable bodies;
  ThreadPool tasks{4, "b-task"};
  ThreadPool blocking{4, "b-block"};
  // Declared last because it is built from the members above, which must exist before it and
  // outlive it.
  ipc::Dispatcher dispatcher{app, bodies, tasks, blocking};
  Fixture() {
    app.events = &sink;
    bodies.attach("screen_capture_status", [](ipc::Call&) -> json { return nullptr; });
    bodies.attach("get_projects_local", [](ipc::Call&) -> json { return nullptr; });
  }
};

void BM_SyncDispatchNoop(benchmark::State& state) {
  Fixture f;
  int replies = 0;
  for (auto _ : state) {
    f.dispatcher.invoke("screen_capture_status", ipc::Payload{json::object()}, "main", [&](ipc::Reply) { ++replies; });
  }
  benchmark::DoNotOptimize(replies);
}
BENCHMARK(BM_SyncDispatchNoop);

void BM_AsyncBlockingDispatchNoop(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    std::promise<void> done;
    f.dispatcher.invoke("get_projects_local", ipc::Payload{json::object()}, "main",
                        [&](ipc::Reply) { done.set_value(); });
    // The callback holds `done` by reference, so the round must not end before the reply.
    done.get_future().wait();
  }
}
// This thread mostly sleeps in the wait, so its CPU time would understate the round trip.
BENCHMARK(BM_AsyncBlockingDispatchNoop)->UseRealTime();

void BM_HostRoundTrip(benchmark::State& state) {
  test::TempDir dir;
  test::HostProcess host(dir.path());
  for (auto _ : state) {
    auto r = host.call("screen_capture_status");
    benchmark::DoNotOptimize(r);
  }
}
// Taken across repetitions; an even number gives the upper middle, such as the third of four.
BENCHMARK(BM_HostRoundTrip)->UseRealTime()->ComputeStatistics("median", [](const std::vector<double>& v) {
  std::vector<double> s = v;
  std::sort(s.begin(), s.end());
  return s[s.size() / 2];
});

}  // namespace

BENCHMARK_MAIN();
