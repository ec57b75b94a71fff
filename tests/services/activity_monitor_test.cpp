// The activity monitor: the activity step as a pure rule, and its thread on
// fake sources with a scripted clock (a one-second sleep passes in ~1 ms).
#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include "platform/fake/fake_sources.h"
#include "services/activity_monitor.h"
#include "support/recording_sink.h"

namespace vantory {
namespace {

using services::activity_to_report;
using services::ActivityMonitor;

// The input time is now - idle. It is reported when idle is below 2000 ms and that time lies more
// than 250 ms after last. With idle 0 and last = now - 251, now exceeds now - 1 and is reported;
// with now - 250 both sides are equal and it is not. In the last case a wrapping sum would turn
// last + 250 into 239 and let the input through, so the addition has to saturate.
TEST(ActivityStep, ReportsNewInputOnlyPastTheMargin) {
  constexpr uint64_t now = 1'000'000;
  constexpr uint64_t max = std::numeric_limits<uint64_t>::max();
  struct Case {
    uint64_t idle, now, last;
    std::optional<uint64_t> reported;
  } cases[] = {
      {1'999, now, 0, now - 1'999},         // below 2 s counts as input
      {2'000, now, 0, std::nullopt},        // 2 s does not
      {0, now, now - 250, std::nullopt},    // exactly 250 ms after the last report
      {0, now, now - 251, now},             // 251 ms after it
      {500, now, now - 500, std::nullopt},  // the same input seen again on the next tick
      {1'500, 1'000, 0, std::nullopt},      // idle longer than the clock: activity 0
      {0, now, max - 10, std::nullopt},     // last + 250 stops at the largest value
  };
  for (const auto& c : cases) {
    EXPECT_EQ(activity_to_report(c.idle, c.now, c.last), c.reported) << c.idle << " " << c.last;
  }
}

struct MonitorHarness {
  test::RecordingSink sink;
  platform::fake::FakeSignalSources sources;
  ActivityMonitorState state{sink, sources};

  void start() {
    ASSERT_TRUE(state.monitor().with([&](ActivityMonitor& r) { state.start(r); }));
  }
  void stop() {
    ASSERT_TRUE(state.monitor().with([](ActivityMonitor& r) {
      // Stops by hand on the record. The raised generation marks the current thread as old, which
      // still ends it when a new start sets running to true before it has looked.
      r.running->store(false);
      r.generation->fetch_add(1);
    }));
  }
  // Waits (real time) until the thread has slept n more seconds of fake time.
  void ticks(uint64_t n) {
    // Counted in sleeps of the fake clock from the moment of the call, so this also works with the
    // thread already running.
    uint64_t target = sources.clock_.sleeps() + n;
    for (int i = 0; i < 5000 && sources.clock_.sleeps() < target; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GE(sources.clock_.sleeps(), target);
  }
  void wait_threads(int n) {
    for (int i = 0; i < 3000 && state.threads_alive() != n; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(state.threads_alive(), n);
  }
  ActivityMonitor record() {
    ActivityMonitor copy;
    state.monitor().with([&](ActivityMonitor& r) { copy = r; });
    return copy;
  }
};

TEST(ActivityMonitorThread, ContinuousInputGivesOneEventPerSecond) {
  MonitorHarness h;
  h.sources.set_idle(0);
  h.start();
  ASSERT_TRUE(h.sink.wait_for("system-activity", 4));
  h.stop();
  h.wait_threads(0);
  auto times = h.sink.payloads("system-activity");
  for (size_t i = 1; i < times.size(); ++i) EXPECT_EQ(times[i].get<uint64_t>() - times[i - 1].get<uint64_t>(), 1000u);
  EXPECT_EQ(h.record().last_activity_ms->load(), times.back().get<uint64_t>());
}

TEST(ActivityMonitorThread, OneInputSeenOnTwoTicksIsReportedOnce) {
  MonitorHarness h;
  uint64_t input_at = h.sources.clock_.unix_ms() + 500;  // half a second before the first tick
  // At the first tick idle is 500 ms and input_at is reported. At the second it is 1500 ms, still
  // below 2000, but gives the same input_at, which is not past the margin. From the third on, 2500
  // ms and more count as no input.
  h.sources.set_idle_fn([&] { return h.sources.clock_.unix_ms() - input_at; });
  h.start();
  h.ticks(5);
  h.stop();
  h.wait_threads(0);
  auto times = h.sink.payloads("system-activity");
  ASSERT_EQ(times.size(), 1u);
  EXPECT_EQ(times[0].get<uint64_t>(), input_at);
}

TEST(ActivityMonitorThread, FailedReadingCountsAsInputAndLogsBothLines) {
  MonitorHarness h;
  // An empty reading is treated as idle 0, so activity is reported though no idle time was read.
  h.sources.set_idle(std::nullopt);
  testing::internal::CaptureStderr();
  h.start();
  ASSERT_TRUE(h.sink.wait_for("system-activity", 2));
  h.stop();
  h.wait_threads(0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(
      err.find("[ACTIVITY_MONITOR] ❌ GetLastInputInfo failed!\n[ACTIVITY_MONITOR] ⚠️  Returning 0 idle time "
               "(API call failed)"),
      std::string::npos);
}

TEST(ActivityMonitorThread, HeartbeatEveryTenthTick) {
  MonitorHarness h;
  // Raised on the monitor thread through a reference, so wait_threads(0) has to come before the
  // test returns.
  std::atomic<uint64_t> readings{0};
  h.sources.set_idle_fn([&]() -> std::optional<uint64_t> {
    ++readings;
    return 600'000;
  });
  testing::internal::CaptureStdout();
  h.start();
  h.ticks(25);
  h.stop();
  h.wait_threads(0);
  std::string out = testing::internal::GetCapturedStdout();
  size_t beats = 0;
  for (size_t at = out.find("💓 Still monitoring... (idle time: 600000ms)"); at != std::string::npos;
       at = out.find("💓 Still monitoring", at + 1)) {
    ++beats;
  }
  // The thread may run past the 25 ticks waited for, so the expected number follows from the
  // readings: 25 give 2 beats, 31 would give 3.
  EXPECT_EQ(beats, readings.load() / 10);
  EXPECT_GE(beats, 2u);
  EXPECT_EQ(h.sink.count("system-activity"), 0u);
}

TEST(ActivityMonitorThread, SecondStartIsSkippedAndStopStartLeavesOneThread) {
  MonitorHarness h;
  h.sources.set_idle(600'000);
  testing::internal::CaptureStdout();
  h.start();
  h.start();
  h.wait_threads(1);
  h.stop();
  h.start();  // before the old thread has noticed
  // These ticks give the old thread time to notice that it was replaced.
  h.ticks(3);
  h.wait_threads(1);
  h.stop();
  h.wait_threads(0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("[ACTIVITY_MONITOR] ⚠️  Already running, skipping start"), std::string::npos);
  size_t stopped = 0;
  for (size_t at = out.find("🛑 Stopped monitoring"); at != std::string::npos;
       at = out.find("🛑 Stopped monitoring", at + 1)) {
    ++stopped;
  }
  // One line for each of the two threads; the skipped start made none.
  EXPECT_EQ(stopped, 2u);
  auto record = h.record();
  EXPECT_EQ(record.generation->load(), 4u);  // two starts (the skipped one raises nothing), two stops
  EXPECT_FALSE(record.running->load());
}

TEST(ActivityMonitorThread, WithoutAnIdleSourceItWatchesNothingAndStillStops) {
  MonitorHarness h;
  // Unlike a failed reading, a source that cannot be opened does not count as input: no activity
  // is sent, while the thread goes on sleeping tick by tick until it is stopped.
  h.sources.set_idle_unavailable("no X display (DISPLAY is not set)");
  testing::internal::CaptureStderr();
  h.start();
  h.ticks(3);
  h.stop();
  h.wait_threads(0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Idle time unavailable, activity is not watched: no X display"), std::string::npos);
  EXPECT_EQ(h.sink.count("system-activity"), 0u);
}

TEST(ActivityMonitorThread, MicInUseWhileIdleHoldsEveryTickThenReleases) {
  MonitorHarness h;
  h.sources.set_idle(services::kDefaultMicProbeThresholdMs);  // exactly the threshold
  h.sources.set_mic_in_use(true);
  // Probing is off unless this is switched on; MicSwitchedOffNeverProbes relies on that default.
  ASSERT_TRUE(h.state.monitor().with([](ActivityMonitor& r) { r.mic_hold_enabled->store(true); }));
  testing::internal::CaptureStdout();
  h.start();
  ASSERT_TRUE(h.sink.wait_for("vantory:mic-hold", 3));
  h.sources.set_mic_in_use(false);
  // Taken after the microphone is released, so a higher count later proves that probing goes on.
  uint64_t probes = h.sources.mic_probes();
  h.ticks(3);
  h.stop();
  h.wait_threads(0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_GT(h.sources.mic_probes(), probes);
  auto holds = h.sink.payloads("vantory:mic-hold");
  for (size_t i = 1; i < holds.size(); ++i) EXPECT_EQ(holds[i].get<uint64_t>() - holds[i - 1].get<uint64_t>(), 1000u);
  // find and rfind agree when the text occurs at most once; with the npos check below, that makes
  // exactly one line, although holds were sent on several ticks.
  EXPECT_EQ(out.find("🎙️ Mic hold on"), out.rfind("🎙️ Mic hold on"));
  EXPECT_NE(out.find("[ACTIVITY_MONITOR] 🎙️ Mic hold on"), std::string::npos);
  EXPECT_NE(out.find("[ACTIVITY_MONITOR] 🎙️ Mic hold off"), std::string::npos);
  EXPECT_EQ(out.find("🎙️ Mic hold off"), out.rfind("🎙️ Mic hold off"));
}

TEST(ActivityMonitorThread, MicSwitchedOffNeverProbes) {
  MonitorHarness h;
  // Idle is past the threshold and the microphone is in use, so only the switch holds probing
  // back.
  h.sources.set_idle(services::kDefaultMicProbeThresholdMs + 1'000);
  h.sources.set_mic_in_use(true);
  h.start();
  h.ticks(5);
  h.stop();
  h.wait_threads(0);
  EXPECT_EQ(h.sources.mic_probes(), 0u);
  EXPECT_EQ(h.sink.count("vantory:mic-hold"), 0u);
}

}  // namespace
}  // namespace vantory
