// The tracking signals' cost: CPU of the four services of
// `vantory-host --services` over 60 s of idle desktop (Xvfb, a private system
// bus with logind and UPower stand-ins, a sound server), and allocations on
// the input-counting path.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <thread>

#include "services/activity_metrics.h"
#include "support/desktop_services.h"
#include "support/host_process.h"

namespace {

std::atomic<uint64_t> g_allocations{0};

}  // namespace

// Counting replacements of the global allocation functions. GCC cannot see
// that the pair below matches and warns at every inlined new/delete.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace vantory;

// User + system CPU seconds of a process so far.
double cpu_seconds(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string skip;
  for (int i = 3; i < 14; ++i) fields >> skip;  // fields 3..13
  unsigned long long utime = 0, stime = 0;
  fields >> utime >> stime;
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void idle_cpu(benchmark::State& state, bool mic_probing) {
  test::XvfbServer x;
  test::TempDir dir;
  test::PrivateSystemBus bus(dir.path());
  bus.start_mock("logind", "org.freedesktop.login1");
  bus.start_mock("upower", "org.freedesktop.UPower");
  test::SoundServer sound(dir.path());
  auto env = bus.env();
  env["DISPLAY"] = x.display();
  env["PULSE_SERVER"] = sound.server();
  test::TempDir data;
  for (auto _ : state) {
    test::HostProcess host(data.path(), {"--services"}, env);
    if (mic_probing) {
      // The heaviest idle case: a probe every second from 2 s of idle on.
      host.call("set_mic_probe_boundary", {{"boundarySeconds", 0}});
      host.call("set_mic_activity_enabled", {{"enabled", true}});
    }
    host.wait_event("activity-metrics", 15000);
    // Let the start-up settle (store, pools, bus handshakes): idle only from here.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    double before = cpu_seconds(host.pid());
    auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(60));
    double used = cpu_seconds(host.pid()) - before;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["cpu_percent_of_one_core"] = 100.0 * used / wall;
    state.counters["cpu_ms_per_minute"] = 1000.0 * used * 60.0 / wall;
    host.finish();
  }
}

void BM_ServicesIdleCpu60s(benchmark::State& state) { idle_cpu(state, false); }
void BM_ServicesIdleCpu60sMicProbing(benchmark::State& state) { idle_cpu(state, true); }
BENCHMARK(BM_ServicesIdleCpu60s)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_ServicesIdleCpu60sMicProbing)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// One key, one click, one wheel notch and one pointer move per iteration.
void BM_InputCountingPath(benchmark::State& state) {
  auto tracker = services::new_activity_metrics(0);
  services::InputCounters counters(tracker.counters, tracker.generation, 0);
  int32_t x = 0;
  uint64_t allocations = g_allocations.load();
  for (auto _ : state) {
    counters.key_down();
    counters.button_down(platform::MouseButton::Left);
    counters.wheel(-120);
    counters.pointer_at(++x & 1023, 7);
  }
  uint64_t events = 4 * static_cast<uint64_t>(state.iterations());
  state.counters["allocations_per_event"] =
      static_cast<double>(g_allocations.load() - allocations) / static_cast<double>(events);
  state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_InputCountingPath);

}  // namespace
