#pragma once
// Input metrics: while started, a thread of its own holds a system-wide input
// hook, the hook adds to shared atomic counters, and the thread publishes the
// running totals once a second as `activity-metrics` while anyone hears it. Nothing is stored.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>

#include "ipc/events.h"
#include "platform/signal_sources.h"
#include "services/cells.h"
#include "services/input_counters.h"
#include "services/service_record.h"

namespace vantory::services {

inline constexpr int kMetricsMaxWaitMs = 250;

struct ActivityMetricsTracker {
  Cell<bool> running;
  MetricsCounters counters;
  Cell<uint64_t> session_start;
  Cell<uint64_t> generation;  // raised by every start and stop; a thread runs while it holds its number
};

ActivityMetricsTracker new_activity_metrics(uint64_t now_ms);

// ActivityMetricsSnapshot: the cells read one after another, and the clock.
nlohmann::json snapshot_activity_metrics(const ActivityMetricsTracker& tracker, uint64_t now_ms);

// Zeroes the eight counters and sets session_start; leaves the thread alone.
void reset_metrics_counters(ActivityMetricsTracker& tracker, uint64_t now_ms);

// Milliseconds to wait in one turn of the metrics thread: at most 250, and no
// later than the next emission, rounded up (0 once that moment has passed).
int metrics_wait_ms(std::chrono::steady_clock::time_point now, std::chrono::steady_clock::time_point next_emission);

// The emission after `now`: whole seconds added to `next`; missed seconds are skipped.
std::chrono::steady_clock::time_point next_metrics_emission(std::chrono::steady_clock::time_point next,
                                                            std::chrono::steady_clock::time_point now);

}  // namespace vantory::services

namespace vantory {

// The state that the commands reach: one mutex around the metrics record.
class ActivityMetricsState {
 public:
  ActivityMetricsState(ipc::EventSink& events, platform::SignalSources& sources);

  Guarded<services::ActivityMetricsTracker>& tracker() { return service_.record(); }
  platform::Clock& clock() { return sources_.clock(); }
  // start_activity_metrics; the caller holds the lock.
  void start(services::ActivityMetricsTracker& record);
  // stop_metrics_tracking's effect; the caller holds the lock.
  void stop(services::ActivityMetricsTracker& record);
  // Retires every thread and waits for them (program shutdown).
  void shutdown() { service_.shutdown(); }
  int threads_alive() const { return service_.threads_alive(); }

 private:
  ipc::EventSink& events_;
  platform::SignalSources& sources_;
  services::ServiceRecord<services::ActivityMetricsTracker> service_;
};

std::unique_ptr<ActivityMetricsState> new_activity_metrics_state(ipc::EventSink& events,
                                                                 platform::SignalSources& sources);

}  // namespace vantory
