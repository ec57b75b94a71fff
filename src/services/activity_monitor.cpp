#include "services/activity_monitor.h"

#include "app/log.h"

namespace vantory::services {

ActivityMonitor new_activity_monitor(uint64_t now_ms) {
  return {make_cell(false), make_cell(now_ms), make_cell<uint64_t>(0), make_cell(false),
          make_cell(kDefaultMicProbeThresholdMs)};
}

std::optional<uint64_t> activity_to_report(uint64_t idle_ms, uint64_t now_ms, uint64_t last_activity_ms) {
  if (idle_ms >= kActivityIdleLimitMs) return std::nullopt;
  uint64_t activity = saturating_sub(now_ms, idle_ms);
  if (activity > saturating_add(last_activity_ms, kActivityMarginMs)) return activity;
  return std::nullopt;
}

namespace {

// What a monitor thread holds: its own references, never `running`.
struct MonitorThread {
  ipc::EventSink& events;
  platform::SignalSources& sources;
  Cell<uint64_t> generation;
  Cell<uint64_t> last_activity_ms;
  Cell<uint64_t> mic_probe_threshold_ms;
  Cell<bool> mic_hold_enabled;
  uint64_t thread_generation;

  bool current() const { return generation->load() == thread_generation; }

  void activity_step(uint64_t idle_ms) {
    auto activity = activity_to_report(idle_ms, sources.clock().unix_ms(), last_activity_ms->load());
    if (!activity) return;
    last_activity_ms->store(*activity);
    log::info("[ACTIVITY_MONITOR] 🎯 Activity detected! (idle was {}ms)", idle_ms);
    try {
      events.emit("system-activity", *activity);
      log::info("[ACTIVITY_MONITOR] ✅ Event emitted to frontend");
    } catch (const std::exception& e) {
      log::error("[ACTIVITY_MONITOR] ❌ Failed to emit event: {}", e.what());
    }
  }

  void mic_step(MicStepState& state, platform::MicProbe& probe, uint64_t idle_ms, uint64_t tick) {
    if (!mic_step_probes(state, idle_ms, tick, mic_hold_enabled->load(), mic_probe_threshold_ms->load())) return;
    bool in_use = probe.in_use();
    if (in_use) {
      try {
        events.emit("vantory:mic-hold", sources.clock().unix_ms());
      } catch (const std::exception& e) {
        log::error("[ACTIVITY_MONITOR] ❌ Failed to emit mic hold: {}", e.what());
      }
    }
    switch (mic_step_record(state, in_use)) {
      case MicHoldChange::On: log::info("[ACTIVITY_MONITOR] 🎙️ Mic hold {}", "on"); break;
      case MicHoldChange::Off: log::info("[ACTIVITY_MONITOR] 🎙️ Mic hold {}", "off"); break;
      case MicHoldChange::None: break;
    }
  }

  void run() {
    log::info("[ACTIVITY_MONITOR] ✅ Background thread started");
    log::info("[ACTIVITY_MONITOR] 🔍 Checking for activity every 1 second");
    std::string why;
    std::unique_ptr<platform::IdleSource> idle = sources.open_idle(why);
    // Without an idle source the thread still honours start and stop, but has nothing to watch.
    if (!idle) log::error("[ACTIVITY_MONITOR] ❌ Idle time unavailable, activity is not watched: {}", why);
    std::unique_ptr<platform::MicProbe> probe = sources.open_mic_probe();
    uint64_t tick = 0;
    MicStepState mic;
    while (current()) {
      sources.clock().sleep_for(std::chrono::seconds(1));
      if (!current()) break;
      if (!idle) continue;
      uint64_t idle_ms = 0;
      if (auto reading = idle->idle_ms()) {
        idle_ms = *reading;
      } else {
        log::error("[ACTIVITY_MONITOR] ❌ GetLastInputInfo failed!");
        log::error("[ACTIVITY_MONITOR] ⚠️  Returning 0 idle time (API call failed)");
      }
      ++tick;
      if (tick % 10 == 0) log::info("[ACTIVITY_MONITOR] 💓 Still monitoring... (idle time: {}ms)", idle_ms);
      activity_step(idle_ms);
      mic_step(mic, *probe, idle_ms, tick);
    }
    log::info("[ACTIVITY_MONITOR] 🛑 Stopped monitoring");
  }
};

}  // namespace
}  // namespace vantory::services

namespace vantory {

ActivityMonitorState::ActivityMonitorState(ipc::EventSink& events, platform::SignalSources& sources)
    : events_(events), sources_(sources), service_(services::new_activity_monitor(sources.clock().unix_ms())) {}

void ActivityMonitorState::start(services::ActivityMonitor& record) {
  if (record.running->exchange(true)) {
    log::info("[ACTIVITY_MONITOR] ⚠️  Already running, skipping start");
    return;
  }
  uint64_t generation = record.generation->fetch_add(1) + 1;
  log::info("[ACTIVITY_MONITOR] 🚀 Starting system-wide activity monitoring...");
  services::MonitorThread thread{events_,
                                 sources_,
                                 record.generation,
                                 record.last_activity_ms,
                                 record.mic_probe_threshold_ms,
                                 record.mic_hold_enabled,
                                 generation};
  if (!service_.start_thread([thread]() mutable { thread.run(); })) {
    // No thread: back to Idle, so that a later start can try again.
    record.running->store(false);
    log::error("[ACTIVITY_MONITOR] ❌ Failed to start the monitor thread");
  }
}

std::unique_ptr<ActivityMonitorState> new_activity_monitor_state(ipc::EventSink& events,
                                                                 platform::SignalSources& sources) {
  return std::make_unique<ActivityMonitorState>(events, sources);
}

}  // namespace vantory
