#include "services/mic_probe.h"

#include <algorithm>
#include <limits>

#include "services/cells.h"

namespace vantory::services {

bool mic_step_probes(MicStepState& state, uint64_t idle_ms, uint64_t tick, bool enabled, uint64_t threshold_ms) {
  if (idle_ms < threshold_ms) state.consecutive_free_probes = 0;
  if (idle_ms >= kMicProbeMaxIdleMs) return false;
  if (!enabled) return false;
  if (idle_ms < threshold_ms) return false;
  bool past_first_minute = idle_ms >= saturating_add(threshold_ms, kMicProbeEveryTickMs);
  if (past_first_minute && (tick % 5 != 0 || state.consecutive_free_probes > 2)) return false;
  return true;
}

MicHoldChange mic_step_record(MicStepState& state, bool in_use) {
  if (in_use) {
    state.consecutive_free_probes = 0;
  } else if (state.consecutive_free_probes < std::numeric_limits<uint32_t>::max()) {
    ++state.consecutive_free_probes;
  }
  bool was_active = state.mic_hold_active;
  state.mic_hold_active = in_use;
  if (in_use && !was_active) return MicHoldChange::On;
  if (!in_use && was_active) return MicHoldChange::Off;
  return MicHoldChange::None;
}

uint64_t mic_probe_threshold_for(uint64_t boundary_seconds) {
  return std::max<uint64_t>(2'000, saturating_sub(saturating_mul(boundary_seconds, 1'000), 5'000));
}

nlohmann::json mic_activity_status(bool enabled) { return {{"enabled", enabled}, {"supported", true}}; }

}  // namespace vantory::services
