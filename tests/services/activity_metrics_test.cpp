// Input metrics: the counting rules, reset and snapshot, the emission
// schedule, and the thread on fake input with a scripted clock.
#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include "platform/fake/fake_sources.h"
#include "services/activity_metrics.h"
#include "support/recording_sink.h"

namespace vantory {
namespace {

using platform::MouseButton;
using platform::fake::InputStep;
using services::ActivityMetricsTracker;
using Kind = InputStep::Kind;

// The tests fill this by position, so the field order is fixed, and read() has to list the cells
// in the same order.
struct Counted {
  uint64_t keys, clicks, left, right, middle, scrolls, scroll_units, travel;
};

// Loads the cells one after another, so the eight values belong together only while nothing is
// counting; the tests that use it run no metrics thread.
Counted read(const ActivityMetricsTracker& t) {
  const auto& c = t.counters;
  return {
      c.keystrokes->load(),    c.mouse_clicks->load(),  c.left_clicks->load(),           c.right_clicks->load(),
      c.middle_clicks->load(), c.scroll_events->load(), c.scroll_distance_units->load(), c.mouse_distance_px->load()};
}

bool operator==(const Counted& a, const Counted& b) {
  return a.keys == b.keys && a.clicks == b.clicks && a.left == b.left && a.right == b.right && a.middle == b.middle &&
         a.scrolls == b.scrolls && a.scroll_units == b.scroll_units && a.travel == b.travel;
}

std::ostream& operator<<(std::ostream& os, const Counted& c) {
  return os << "{keys " << c.keys << ", clicks " << c.clicks << " (" << c.left << "/" << c.right << "/" << c.middle
            << "), scrolls " << c.scrolls << " (" << c.scroll_units << "), travel " << c.travel << "}";
}

TEST(InputCounting, EachEventCountsAsTheHookRulesSay) {
  // A step is given as kind, button, a, b. Wheel and pointer steps name MouseButton::Left only to
  // reach a and b: a is the wheel delta or x, b is y. Wheel steps of -120 and 240 make 2 events
  // and 120 + 240 = 360 units. The move from (100, 100) to (90, 130) adds 10 + 30 = 40, and
  // staying there adds 0. The extreme case spans 2 * 2147483647 = 4294967294, more than an int32
  // holds, so the difference needs a wider type.
  struct Case {
    const char* what;
    std::vector<InputStep> steps;
    Counted expected;
  } cases[] = {
      {"key presses, repeats included", {{Kind::Key}, {Kind::Key}, {Kind::Key}}, {3, 0, 0, 0, 0, 0, 0, 0}},
      {"left click", {{Kind::Button, MouseButton::Left}}, {0, 1, 1, 0, 0, 0, 0, 0}},
      {"right and middle",
       {{Kind::Button, MouseButton::Right}, {Kind::Button, MouseButton::Middle}},
       {0, 2, 0, 1, 1, 0, 0, 0}},
      {"wheel delta 0 counts an event, no distance", {{Kind::Wheel, MouseButton::Left, 0}}, {0, 0, 0, 0, 0, 1, 0, 0}},
      {"wheel -120 adds 120",
       {{Kind::Wheel, MouseButton::Left, -120}, {Kind::Wheel, MouseButton::Left, 240}},
       {0, 0, 0, 0, 0, 2, 360, 0}},
      {"first move adds nothing", {{Kind::Pointer, MouseButton::Left, 100, 100}}, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"moves add |dx| + |dy|",
       {{Kind::Pointer, MouseButton::Left, 100, 100},
        {Kind::Pointer, MouseButton::Left, 90, 130},
        {Kind::Pointer, MouseButton::Left, 90, 130}},
       {0, 0, 0, 0, 0, 0, 0, 40}},
      {"extreme coordinates do not overflow",
       {{Kind::Pointer, MouseButton::Left, std::numeric_limits<int32_t>::max(), 0},
        {Kind::Pointer, MouseButton::Left, -std::numeric_limits<int32_t>::max(), 0}},
       {0, 0, 0, 0, 0, 0, 0, 2 * uint64_t{std::numeric_limits<int32_t>::max()}}},
  };
  for (const auto& c : cases) {
    ActivityMetricsTracker tracker = services::new_activity_metrics(0);
    // The last argument is the generation this counter belongs to. It must equal the tracker's
    // current one, 0 on a new tracker, or nothing is counted.
    services::InputCounters counters(tracker.counters, tracker.generation, 0);
    for (const auto& s : c.steps) {
      switch (s.kind) {
        case Kind::Key: counters.key_down(); break;
        case Kind::Button: counters.button_down(s.button); break;
        case Kind::Wheel: counters.wheel(s.a); break;
        case Kind::Pointer: counters.pointer_at(s.a, s.b); break;
      }
    }
    EXPECT_EQ(read(tracker), c.expected) << c.what;
  }
}

TEST(InputCounting, ARetiredCounterCountsNothing) {
  ActivityMetricsTracker tracker = services::new_activity_metrics(0);
  services::InputCounters old_hook(tracker.counters, tracker.generation, 0);
  tracker.generation->fetch_add(1);  // a stop or a newer start
  old_hook.key_down();
  old_hook.button_down(MouseButton::Left);
  old_hook.wheel(120);
  old_hook.pointer_at(1, 1);
  // Two positions are needed, since a first one adds nothing anyway; a live counter would add 4 +
  // 4 = 8 here.
  old_hook.pointer_at(5, 5);
  EXPECT_EQ(read(tracker), (Counted{0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(MetricsSnapshot, ReadsEveryCellAndTheClock) {
  ActivityMetricsTracker tracker = services::new_activity_metrics(1'000);
  tracker.counters.keystrokes->store(3);
  tracker.counters.mouse_distance_px->store(77);
  // The second argument is the caller's time and becomes last_updated, while session_start stays
  // as created.
  auto snap = services::snapshot_activity_metrics(tracker, 5'000);
  EXPECT_EQ(snap, (nlohmann::json{{"keystrokes", 3},
                                  {"mouse_clicks", 0},
                                  {"left_clicks", 0},
                                  {"right_clicks", 0},
                                  {"middle_clicks", 0},
                                  {"scroll_events", 0},
                                  {"scroll_distance_units", 0},
                                  {"mouse_distance_px", 77},
                                  {"session_start", 1'000},
                                  {"last_updated", 5'000}}));
  // JSON equality treats signed and unsigned numbers of the same value as equal, so the number
  // type needs its own check.
  EXPECT_TRUE(snap["keystrokes"].is_number_unsigned());
}

TEST(MetricsReset, ZeroesCountersAndMovesTheSessionStartOnly) {
  ActivityMetricsTracker tracker = services::new_activity_metrics(1'000);
  for (auto* cell : {&tracker.counters.keystrokes, &tracker.counters.left_clicks, &tracker.counters.scroll_events,
                     &tracker.counters.mouse_distance_px}) {
    (*cell)->store(9);
  }
  tracker.running->store(true);
  services::reset_metrics_counters(tracker, 2'000);
  EXPECT_EQ(read(tracker), (Counted{0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(tracker.session_start->load(), 2'000u);
  EXPECT_TRUE(tracker.running->load());
}

TEST(MetricsSchedule, WaitsAtMost250AndSkipsMissedSeconds) {
  using std::chrono::milliseconds;
  std::chrono::steady_clock::time_point t0{};
  // Arguments are the current time and the next due time. With 1000 ms left the wait is capped at
  // 250, 120 ms is waited in full, and a due time already past gives 0 rather than a negative
  // wait.
  EXPECT_EQ(services::metrics_wait_ms(t0, t0 + milliseconds(1000)), 250);
  EXPECT_EQ(services::metrics_wait_ms(t0, t0 + milliseconds(120)), 120);
  EXPECT_EQ(services::metrics_wait_ms(t0 + milliseconds(5), t0), 0);
  EXPECT_EQ(services::next_metrics_emission(t0 + milliseconds(1000), t0 + milliseconds(1000)), t0 + milliseconds(2000));
  // At 4300 ms with 1000 due, the slots 2000, 3000 and 4000 are passed over and the next is 5000:
  // a late wakeup neither causes a burst nor shifts the one-second grid.
  EXPECT_EQ(services::next_metrics_emission(t0 + milliseconds(1000), t0 + milliseconds(4300)), t0 + milliseconds(5000));
}

TEST(MetricsSchedule, AFractionOfAMillisecondLeftWaitsOneMillisecond) {
  using std::chrono::microseconds;
  std::chrono::steady_clock::time_point t0{};
  // Truncated, these were waits of 0 ms: the thread polled without sleeping until the emission.
  EXPECT_EQ(services::metrics_wait_ms(t0, t0 + microseconds(1)), 1);
  EXPECT_EQ(services::metrics_wait_ms(t0, t0 + microseconds(999)), 1);
  // 120.4 ms is rounded up to 121; only a due time that has arrived gives 0.
  EXPECT_EQ(services::metrics_wait_ms(t0, t0 + microseconds(120'400)), 121);
  EXPECT_EQ(services::metrics_wait_ms(t0 + microseconds(1), t0 + microseconds(1)), 0);
}

// state is given sink and sources, so it is declared after them and destroyed before them.
struct MetricsHarness {
  test::RecordingSink sink;
  platform::fake::FakeSignalSources sources;
  ActivityMetricsState state{sink, sources};

  // gtest's ASSERT macros return from the current function and need a void one. A failure here
  // ends this helper, not the test that called it, though the test is still marked as failed.
  void start() {
    ASSERT_TRUE(state.tracker().with([&](ActivityMetricsTracker& r) { state.start(r); }));
  }
  void stop() {
    ASSERT_TRUE(state.tracker().with([&](ActivityMetricsTracker& r) { state.stop(r); }));
  }
  // Polls in real time, up to 3000 sleeps of 1 ms, because the scripted clock runs apart from real
  // time.
  void wait_threads(int n) {
    for (int i = 0; i < 3000 && state.threads_alive() != n; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(state.threads_alive(), n);
  }
  // The copy holds handles to the same atomic cells, so loads through it give live values.
  ActivityMetricsTracker record() {
    ActivityMetricsTracker copy;
    state.tracker().with([&](ActivityMetricsTracker& r) { copy = r; });
    return copy;
  }
};

TEST(MetricsThread, EmitsTotalsOncePerSecondOfTheClock) {
  MetricsHarness h;
  h.sources.push_input({Kind::Key});
  h.sources.push_input({Kind::Button, MouseButton::Left});
  h.start();
  ASSERT_TRUE(h.sink.wait_for("activity-metrics", 4));
  h.stop();
  // The thread must be gone before the payloads are read, or another event could still arrive.
  h.wait_threads(0);
  auto events = h.sink.payloads("activity-metrics");
  for (size_t i = 1; i < events.size(); ++i) {
    EXPECT_EQ(events[i]["last_updated"].get<uint64_t>() - events[i - 1]["last_updated"].get<uint64_t>(), 1000u);
  }
  // Only the last totals are checked: an earlier event may have gone out before the thread took
  // the input.
  EXPECT_EQ(events.back()["keystrokes"], 1);
  EXPECT_EQ(events.back()["left_clicks"], 1);
  EXPECT_EQ(events.back()["mouse_clicks"], 1);
}

TEST(MetricsThread, SendsNothingWhileNoOneHearsAndCountsOn) {
  MetricsHarness h;
  h.sink.set_heard(false);
  h.sources.push_input({Kind::Key});
  auto from = h.sources.clock_.steady_now();
  h.start();
  // Three seconds of the thread's clock go by with no one listening.
  for (int i = 0; i < 3000 && h.sources.clock_.steady_now() - from < std::chrono::seconds(3); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The loop also ends after 3000 real sleeps, so this confirms that the clock got to three
  // seconds before silence counts as a result.
  ASSERT_GE(h.sources.clock_.steady_now() - from, std::chrono::seconds(3));
  EXPECT_EQ(h.sink.count("activity-metrics"), 0u);
  // Heard again, the totals come with what was counted meanwhile.
  h.sink.set_heard(true);
  ASSERT_TRUE(
      h.sink.wait_for_payload("activity-metrics", [](const nlohmann::json& p) { return p["keystrokes"] == 1; }));
  h.stop();
  h.wait_threads(0);
}

TEST(MetricsThread, StartWhileCountingIsSkippedAndKeepsTheSession) {
  MetricsHarness h;
  testing::internal::CaptureStdout();
  h.start();
  uint64_t session = h.record().session_start->load();
  // If the second start began a new session, session_start would now move by these five seconds
  // and the comparison below would fail.
  h.sources.clock_.advance(std::chrono::milliseconds(5000));
  h.start();
  h.wait_threads(1);
  h.stop();
  h.wait_threads(0);
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("[ACTIVITY_METRICS] ⚠️  Already running, skipping start"), std::string::npos);
  EXPECT_EQ(h.record().session_start->load(), session);
  EXPECT_EQ(h.sources.inputs_opened(), 1);
}

TEST(MetricsThread, StopThenStartAtOnceLeavesOneHookCounting) {
  MetricsHarness h;
  h.start();
  h.stop();
  h.start();  // the first thread may not have seen the stop yet
  // Keys are pushed only once a single thread is left, so the retiring one cannot take them. The
  // total of 5 then also rules out a second hook counting the same input.
  h.wait_threads(1);
  for (int i = 0; i < 5; ++i) h.sources.push_input({Kind::Key});
  // Totals that went out before the thread took the keys are not the answer: wait for the keys.
  ASSERT_TRUE(
      h.sink.wait_for_payload("activity-metrics", [](const nlohmann::json& p) { return p["keystrokes"] == 5; }));
  EXPECT_EQ(h.sources.open_input_sources(), 1);
  EXPECT_EQ(h.record().counters.keystrokes->load(), 5u);
  EXPECT_TRUE(h.record().running->load());  // the old thread's end did not clear it
  h.stop();
  h.wait_threads(0);
  EXPECT_FALSE(h.record().running->load());
}

TEST(MetricsThread, WithoutAHookItStillEmitsEverySecond) {
  MetricsHarness h;
  // The reason ends up in two log lines, one for the mouse hook and one for the keyboard hook. A
  // missing source stops the counting, not the emission.
  h.sources.set_input_unavailable("no X display (DISPLAY is not set)");
  testing::internal::CaptureStderr();
  h.start();
  ASSERT_TRUE(h.sink.wait_for("activity-metrics", 2));
  h.stop();
  h.wait_threads(0);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("[ACTIVITY_METRICS] Failed to install mouse hook: no X display"), std::string::npos);
  EXPECT_NE(err.find("[ACTIVITY_METRICS] Failed to install keyboard hook: no X display"), std::string::npos);
}

TEST(MetricsThread, CountersSurviveStopAndStart) {
  MetricsHarness h;
  h.sources.push_input({Kind::Key});
  h.start();
  ASSERT_TRUE(h.sink.wait_for("activity-metrics", 1));
  h.stop();
  h.wait_threads(0);
  h.start();
  // Pushed in the second session: the total of 2 is one key from each, so start does not zero the
  // counters.
  h.sources.push_input({Kind::Key});
  ASSERT_TRUE(
      h.sink.wait_for_payload("activity-metrics", [](const nlohmann::json& p) { return p["keystrokes"] == 2; }));
  h.stop();
  h.wait_threads(0);
  EXPECT_EQ(h.record().counters.keystrokes->load(), 2u);
}

}  // namespace
}  // namespace vantory
