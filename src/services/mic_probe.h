#pragma once
// The microphone step of the activity monitor's tick: while the user has been
// idle for a while, ask whether the microphone is in use, so that talking
// counts as activity. The schedule: from the threshold on, a probe every tick
// for 60 s; then every fifth tick until three probes in a row found it free;
// never from three hours of idle on; a tick below the threshold re-arms it.
#include <nlohmann/json.hpp>

#include <cstdint>

namespace vantory::services {

inline constexpr uint64_t kDefaultMicProbeThresholdMs = 55'000;
inline constexpr uint64_t kMicProbeMaxIdleMs = 10'800'000;  // three hours
inline constexpr uint64_t kMicProbeEveryTickMs = 60'000;

// What one monitor thread keeps between ticks.
struct MicStepState {
  bool mic_hold_active = false;
  uint32_t consecutive_free_probes = 0;
};

// Steps 1 and 2: updates the free-probe count for this tick's idle time and
// says whether this tick probes.
bool mic_step_probes(MicStepState& state, uint64_t idle_ms, uint64_t tick, bool enabled, uint64_t threshold_ms);

enum class MicHoldChange { None, On, Off };
// Steps 3 to 5, given the probe's answer; the caller emits on every in-use answer.
MicHoldChange mic_step_record(MicStepState& state, bool in_use);

// boundarySeconds × 1,000 − 5,000, at least 2,000 (the product stops at the
// largest value, the difference at 0).
uint64_t mic_probe_threshold_for(uint64_t boundary_seconds);

// MicActivityStatus: {enabled, supported (always true)}.
nlohmann::json mic_activity_status(bool enabled);

}  // namespace vantory::services
