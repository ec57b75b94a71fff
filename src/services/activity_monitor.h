#pragma once
// The idle-time watcher. While started, a thread of its own reads the
// desktop's idle time once a second, emits `system-activity` with the time
// of new input, and runs the microphone step. It writes nothing to disk.
#include <cstdint>
#include <memory>
#include <optional>

#include "ipc/events.h"
#include "platform/signal_sources.h"
#include "services/cells.h"
#include "services/mic_probe.h"
#include "services/service_record.h"

namespace vantory::services {

inline constexpr uint64_t kActivityIdleLimitMs = 2'000;  // idle below this is new input
inline constexpr uint64_t kActivityMarginMs = 250;       // one input seen on two ticks is reported once

struct ActivityMonitor {
  Cell<bool> running;
  Cell<uint64_t> last_activity_ms;
  Cell<uint64_t> generation;  // raised by every start and stop; a thread runs while it holds its number
  Cell<bool> mic_hold_enabled;
  Cell<uint64_t> mic_probe_threshold_ms;
};

ActivityMonitor new_activity_monitor(uint64_t now_ms);

// The activity step: the activity time to report for this tick's idle time,
// or nullopt when there is nothing new.
std::optional<uint64_t> activity_to_report(uint64_t idle_ms, uint64_t now_ms, uint64_t last_activity_ms);

}  // namespace vantory::services

namespace vantory {

// The state that the commands reach: one mutex around the monitor record.
class ActivityMonitorState {
 public:
  ActivityMonitorState(ipc::EventSink& events, platform::SignalSources& sources);

  Guarded<services::ActivityMonitor>& monitor() { return service_.record(); }
  // start_activity_monitor; the caller holds the lock.
  void start(services::ActivityMonitor& record);
  // stop_activity_monitoring's effect; the caller holds the lock.
  void stop(services::ActivityMonitor& record) { service_.stop(record); }
  // Retires every thread and waits for them (program shutdown).
  void shutdown() { service_.shutdown(); }
  int threads_alive() const { return service_.threads_alive(); }

 private:
  ipc::EventSink& events_;
  platform::SignalSources& sources_;
  services::ServiceRecord<services::ActivityMonitor> service_;
};

std::unique_ptr<ActivityMonitorState> new_activity_monitor_state(ipc::EventSink& events,
                                                                 platform::SignalSources& sources);

}  // namespace vantory
