// The monitor and metrics commands through the dispatcher, on fake sources.
#include <gtest/gtest.h>

#include <future>
#include <limits>
#include <stdexcept>
#include <thread>

#include "commands/tracking/activity_commands.h"
#include "commands/tracking/metrics_commands.h"
#include "ipc/dispatcher.h"
#include "platform/fake/fake_sources.h"
#include "services/activity_metrics.h"
#include "services/activity_monitor.h"
#include "support/recording_sink.h"

namespace vantory {
namespace {

using nlohmann::json;

// Runs the real dispatcher and command tables over fake signal sources and a recording sink. The
// order of the members matters: the states refer to the sink and the sources, and the dispatcher
// to everything above it, so each is built after what it uses and destroyed before it.
struct Harness {
  test::RecordingSink sink;
  platform::fake::FakeSignalSources sources;
  ActivityMonitorState monitor{sink, sources};
  ActivityMetricsState metrics{sink, sources};
  AppContext app;
  ipc::BodyTable bodies;
  ThreadPool tasks{1, "t-task"};
  ThreadPool blocking{1, "t-block"};
  ipc::Dispatcher dispatcher{app, bodies, tasks, blocking};

  // The context holds plain pointers into this harness, and the commands have to be in the table
  // before the first call.
  Harness() {
    app.events = &sink;
    app.activity_monitor = &monitor;
    app.activity_metrics = &metrics;
    commands::attach_activity_commands(bodies);
    commands::attach_metrics_commands(bodies);
  }

  // Turns the dispatcher's callback into a plain return value. The callback refers to the local
  // promise, which works because the call waits for the answer before it returns.
  ipc::Reply call(std::string_view name, json args = json::object()) {
    std::promise<ipc::Reply> reply;
    EXPECT_TRUE(dispatcher.invoke(name, ipc::Payload{std::move(args), false}, "main",
                                  [&](ipc::Reply r) { reply.set_value(std::move(r)); }));
    return reply.get_future().get();
  }
  // Reads the value under the same lock that the commands take.
  uint64_t threshold() {
    uint64_t value = 0;
    monitor.monitor().with([&](services::ActivityMonitor& r) { value = r.mic_probe_threshold_ms->load(); });
    return value;
  }
};

TEST(ActivityCommands, LastActivityTimeBeforeAnyStartIsTheConstructionTime) {
  Harness h;
  uint64_t built = h.sources.clock_.unix_ms();
  // Moves the clock after the monitor is built, so an answer with the current time would be 7
  // seconds off.
  h.sources.clock_.advance(std::chrono::milliseconds(7'000));
  auto r = h.call("get_last_activity_time");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.value, built);
  EXPECT_TRUE(r.value.is_number_unsigned());
}

// The threshold is the boundary in ms less 5'000, but at least 2'000: 8 seconds give 3'000 and 7
// give exactly the floor. The largest input stops at the 64-bit limit when turned into ms, and the
// 5'000 then come off that.
TEST(ActivityCommands, MicProbeBoundarySetsTheThreshold) {
  Harness h;
  EXPECT_EQ(h.threshold(), 55'000u);
  struct Case {
    json seconds;
    uint64_t threshold;
  } cases[] = {{0, 2'000},        {7, 2'000},
               {8, 3'000},        {60, 55'000},
               {3600, 3'595'000}, {std::numeric_limits<uint64_t>::max(), std::numeric_limits<uint64_t>::max() - 5'000}};
  for (const auto& c : cases) {
    auto r = h.call("set_mic_probe_boundary", {{"boundarySeconds", c.seconds}});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r.value.is_null());
    EXPECT_EQ(h.threshold(), c.threshold) << c.seconds;
  }
}

TEST(ActivityCommands, MicProbeBoundaryRefusesWhatIsNotAnUnsignedInteger) {
  Harness h;
  // Sets 3'000 first, which is neither the default nor the floor, so a refused call that reset the
  // value would be noticed.
  h.call("set_mic_probe_boundary", {{"boundarySeconds", 8}});
  for (json bad : {json(-1), json(1.5), json("60"), json(nullptr)}) {
    auto r = h.call("set_mic_probe_boundary", {{"boundarySeconds", bad}});
    ASSERT_FALSE(r.ok) << bad;
    // Only the start of the message is fixed, since the rest can differ with the kind of bad
    // value.
    EXPECT_EQ(r.error.rfind("invalid args `boundarySeconds` for command `set_mic_probe_boundary`: ", 0), 0u) << r.error;
    EXPECT_EQ(h.threshold(), 3'000u);  // unchanged
  }
}

TEST(ActivityCommands, MicEnabledFlagRoundTrips) {
  Harness h;
  EXPECT_EQ(h.call("get_mic_activity_status").value, (json{{"enabled", false}, {"supported", true}}));
  EXPECT_EQ(h.call("set_mic_activity_enabled", {{"enabled", true}}).value,
            (json{{"enabled", true}, {"supported", true}}));
  EXPECT_EQ(h.call("get_mic_activity_status").value, (json{{"enabled", true}, {"supported", true}}));
  EXPECT_EQ(h.call("set_mic_activity_enabled", {{"enabled", false}}).value["enabled"], false);
}

TEST(ActivityCommands, StartStopAndStopWhileIdle) {
  Harness h;
  // An idle time of 0 means input just now, which gives the monitor something to report.
  h.sources.set_idle(0);
  EXPECT_TRUE(h.call("stop_activity_monitoring").ok);  // harmless while idle
  ASSERT_TRUE(h.call("start_activity_monitoring").value.is_null());
  // Waits for a first event, because a stop that came too early could leave no payload to compare
  // with.
  ASSERT_TRUE(h.sink.wait_for("system-activity", 1));
  ASSERT_TRUE(h.call("stop_activity_monitoring").value.is_null());
  auto last = h.call("get_last_activity_time").value.get<uint64_t>();
  // The monitor may have noted later activity than its last event, so the two need not be equal.
  EXPECT_GE(last, h.sink.payloads("system-activity").back().get<uint64_t>());
}

TEST(MetricsCommands, ReadResetStartAndStop) {
  Harness h;
  // The key press is queued before tracking starts, so the first metrics event can already include
  // it.
  h.sources.push_input({platform::fake::InputStep::Kind::Key});
  ASSERT_TRUE(h.call("start_metrics_tracking").value.is_null());
  ASSERT_TRUE(h.sink.wait_for("activity-metrics", 1));
  uint64_t before = h.sources.clock_.unix_ms();
  auto counted = h.call("get_activity_metrics").value;
  EXPECT_EQ(counted["keystrokes"], 1);
  // The clock can move while tracking runs, so the time is only checked to lie between two
  // readings.
  EXPECT_GE(counted["last_updated"].get<uint64_t>(), before);
  EXPECT_LE(counted["last_updated"].get<uint64_t>(), h.sources.clock_.unix_ms());
  ASSERT_TRUE(h.call("reset_activity_metrics").value.is_null());
  auto reset = h.call("get_activity_metrics").value;
  EXPECT_EQ(reset["keystrokes"], 0);
  EXPECT_GE(reset["session_start"].get<uint64_t>(), counted["session_start"].get<uint64_t>());
  ASSERT_TRUE(h.call("stop_metrics_tracking").value.is_null());
  // The stop command can answer before the threads have ended, so this waits for them, for 3000
  // rounds of at least 1 ms.
  for (int i = 0; i < 3000 && h.metrics.threads_alive() != 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(h.metrics.threads_alive(), 0);
  // Stopped: the totals stay frozen, last_updated follows the clock.
  h.sources.clock_.advance(std::chrono::milliseconds(3'000));
  auto frozen = h.call("get_activity_metrics").value;
  EXPECT_EQ(frozen["keystrokes"], 0);
  // An exact match is possible now that no tracking thread is left to move anything.
  EXPECT_EQ(frozen["last_updated"], h.sources.clock_.unix_ms());
}

// An exception thrown while a lock is held poisons it. From then on each command has to answer
// with the lock error instead of using the state.
TEST(TrackingSignalCommands, PoisonedLocksAnswerTheLockError) {
  Harness h;
  EXPECT_THROW(h.monitor.monitor().with([](services::ActivityMonitor&) { throw std::runtime_error("boom"); }),
               std::runtime_error);
  EXPECT_THROW(h.metrics.tracker().with([](services::ActivityMetricsTracker&) { throw std::runtime_error("boom"); }),
               std::runtime_error);
  testing::internal::CaptureStderr();
  for (const char* name :
       {"start_activity_monitoring", "stop_activity_monitoring", "get_last_activity_time", "get_mic_activity_status",
        "start_metrics_tracking", "stop_metrics_tracking", "get_activity_metrics", "reset_activity_metrics"}) {
    auto r = h.call(name);
    EXPECT_FALSE(r.ok) << name;
    EXPECT_EQ(r.error, "poisoned lock: another task failed inside") << name;
  }
  // Called apart from the loop because it needs an argument.
  EXPECT_EQ(h.call("set_mic_activity_enabled", {{"enabled", true}}).error, "poisoned lock: another task failed inside");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("[COMMAND] ❌ Failed to lock monitor: poisoned lock: another task failed inside"),
            std::string::npos);
  EXPECT_NE(err.find("[METRICS_COMMAND] ❌ Failed to lock tracker: poisoned lock: another task failed inside"),
            std::string::npos);
  size_t monitor_lines = 0;
  // Counts each place where the text occurs, moving on one character after a find so that the same
  // one is not counted twice.
  for (size_t at = err.find("Failed to lock monitor"); at != std::string::npos;
       at = err.find("Failed to lock monitor", at + 1)) {
    ++monitor_lines;
  }
  EXPECT_EQ(monitor_lines, 2u);  // start and stop only
}

}  // namespace
}  // namespace vantory
