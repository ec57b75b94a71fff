// The microphone step's schedule and the probe threshold, as pure rules.
#include <gtest/gtest.h>

#include <limits>

#include "services/mic_probe.h"

namespace vantory::services {
namespace {

TEST(MicProbeThreshold, FollowsTheBoundary) {
  struct Case {
    uint64_t seconds;
    uint64_t threshold_ms;
  } cases[] = {
      {0, 2'000},
      {1, 2'000},
      {7, 2'000},
      {8, 3'000},
      {60, 55'000},
      {61, 56'000},
      {std::numeric_limits<uint64_t>::max(), std::numeric_limits<uint64_t>::max() - 5'000},
  };
  for (const auto& c : cases) EXPECT_EQ(mic_probe_threshold_for(c.seconds), c.threshold_ms) << c.seconds;
  EXPECT_EQ(mic_probe_threshold_for(60), kDefaultMicProbeThresholdMs);
}

TEST(MicStep, ProbesFromTheThresholdOnEveryTickForAMinute) {
  constexpr uint64_t t = 55'000;
  struct Case {
    uint64_t idle;
    uint64_t tick;
    bool enabled;
    uint32_t free_before;
    bool probes;
    uint32_t free_after;
  } cases[] = {
      {t - 1, 7, true, 2, false, 0},        // below the threshold: no probe, re-armed
      {t, 7, true, 0, true, 0},             // exactly the threshold probes
      {t + 59'999, 7, true, 9, true, 9},    // first minute: every tick, whatever the count
      {t + 60'000, 7, true, 0, false, 0},   // after it: only multiples of 5
      {t + 60'000, 10, true, 2, true, 2},   // ...while at most two free probes in a row
      {t + 60'000, 10, true, 3, false, 3},  // three free in a row: no more
      {10'799'999, 10, true, 0, true, 0},   // just under three hours
      {10'800'000, 10, true, 0, false, 0},  // three hours: never
      {t, 5, false, 0, false, 0},           // switched off: never
      {t - 1, 5, false, 3, false, 0},       // switched off still re-arms below the threshold
  };
  for (const auto& c : cases) {
    MicStepState state{false, c.free_before};
    EXPECT_EQ(mic_step_probes(state, c.idle, c.tick, c.enabled, t), c.probes) << c.idle << " tick " << c.tick;
    EXPECT_EQ(state.consecutive_free_probes, c.free_after) << c.idle << " tick " << c.tick;
  }
}

TEST(MicStep, RecordsHoldChangesOnceAndCountsFreeProbes) {
  MicStepState state;
  EXPECT_EQ(mic_step_record(state, true), MicHoldChange::On);
  EXPECT_EQ(mic_step_record(state, true), MicHoldChange::None);
  EXPECT_EQ(state.consecutive_free_probes, 0u);
  EXPECT_EQ(mic_step_record(state, false), MicHoldChange::Off);
  EXPECT_EQ(mic_step_record(state, false), MicHoldChange::None);
  EXPECT_EQ(state.consecutive_free_probes, 2u);
  EXPECT_FALSE(state.mic_hold_active);
  state.consecutive_free_probes = std::numeric_limits<uint32_t>::max();
  mic_step_record(state, false);
  EXPECT_EQ(state.consecutive_free_probes, std::numeric_limits<uint32_t>::max());
}

TEST(MicStep, InUsePastTheFirstMinuteProbesEveryFifthTickAndStopsAfterThreeFree) {
  constexpr uint64_t t = 55'000;
  MicStepState state;
  int probes = 0;
  std::vector<uint64_t> probed_ticks;
  // Idle grows one second per tick from threshold + 60 s on; the microphone is
  // in use until tick 20, then free.
  for (uint64_t tick = 1; tick <= 60; ++tick) {
    uint64_t idle = t + 60'000 + tick * 1'000;
    if (!mic_step_probes(state, idle, tick, true, t)) continue;
    ++probes;
    probed_ticks.push_back(tick);
    mic_step_record(state, tick <= 20);
  }
  EXPECT_EQ(probed_ticks, (std::vector<uint64_t>{5, 10, 15, 20, 25, 30, 35}));
  EXPECT_EQ(probes, 7);
}

TEST(MicActivityStatus, HasEnabledAndSupported) {
  EXPECT_EQ(mic_activity_status(false), (nlohmann::json{{"enabled", false}, {"supported", true}}));
  EXPECT_EQ(mic_activity_status(true), (nlohmann::json{{"enabled", true}, {"supported", true}}));
}

}  // namespace
}  // namespace vantory::services
