#include "services/activity_metrics.h"

#include <algorithm>

#include "app/log.h"

namespace vantory::services {

ActivityMetricsTracker new_activity_metrics(uint64_t now_ms) {
  auto zero = [] { return make_cell<uint64_t>(0); };
  return {
      make_cell(false), {zero(), zero(), zero(), zero(), zero(), zero(), zero(), zero()}, make_cell(now_ms), zero()};
}

nlohmann::json snapshot_activity_metrics(const ActivityMetricsTracker& tracker, uint64_t now_ms) {
  const MetricsCounters& c = tracker.counters;
  nlohmann::json out = nlohmann::json::object();
  out["keystrokes"] = c.keystrokes->load();
  out["mouse_clicks"] = c.mouse_clicks->load();
  out["left_clicks"] = c.left_clicks->load();
  out["right_clicks"] = c.right_clicks->load();
  out["middle_clicks"] = c.middle_clicks->load();
  out["scroll_events"] = c.scroll_events->load();
  out["scroll_distance_units"] = c.scroll_distance_units->load();
  out["mouse_distance_px"] = c.mouse_distance_px->load();
  out["session_start"] = tracker.session_start->load();
  out["last_updated"] = now_ms;
  return out;
}

void reset_metrics_counters(ActivityMetricsTracker& tracker, uint64_t now_ms) {
  MetricsCounters& c = tracker.counters;
  for (auto* cell : {&c.keystrokes, &c.mouse_clicks, &c.left_clicks, &c.right_clicks, &c.middle_clicks,
                     &c.scroll_events, &c.scroll_distance_units, &c.mouse_distance_px}) {
    (*cell)->store(0);
  }
  tracker.session_start->store(now_ms);
  log::info("[ACTIVITY_METRICS] 🔄 Metrics reset to zero");
}

int metrics_wait_ms(std::chrono::steady_clock::time_point now, std::chrono::steady_clock::time_point next_emission) {
  if (now >= next_emission) return 0;
  // Rounded up: a fraction of a millisecond left is one turn of 1 ms, not turns of 0 ms
  // (a poll that returns at once) until the moment comes.
  auto left = std::chrono::ceil<std::chrono::milliseconds>(next_emission - now).count();
  return static_cast<int>(std::min<int64_t>(kMetricsMaxWaitMs, left));
}

std::chrono::steady_clock::time_point next_metrics_emission(std::chrono::steady_clock::time_point next,
                                                            std::chrono::steady_clock::time_point now) {
  while (next <= now) next += std::chrono::seconds(1);
  return next;
}

namespace {

struct MetricsThread {
  ipc::EventSink& events;
  platform::SignalSources& sources;
  ActivityMetricsTracker tracker;  // its own references to every cell
  uint64_t thread_generation;

  bool wanted() const { return tracker.running->load() && tracker.generation->load() == thread_generation; }

  void pump() {
    InputCounters counters(tracker.counters, tracker.generation, thread_generation);
    std::string why;
    std::unique_ptr<platform::InputSource> input = sources.open_input(counters, why);
    if (input) {
      // One system-wide hook carries both the mouse and the keyboard here.
      log::info("[ACTIVITY_METRICS] Mouse hook installed");
      log::info("[ACTIVITY_METRICS] Keyboard hook installed");
    } else {
      log::error("[ACTIVITY_METRICS] Failed to install mouse hook: {}", why);
      log::error("[ACTIVITY_METRICS] Failed to install keyboard hook: {}", why);
    }
    platform::Clock& clock = sources.clock();
    auto next = clock.steady_now() + std::chrono::seconds(1);
    while (wanted()) {
      int wait = metrics_wait_ms(clock.steady_now(), next);
      if (input)
        input->wait_and_deliver(wait);
      else
        clock.sleep_for(std::chrono::milliseconds(wait));
      auto now = clock.steady_now();
      if (now < next) continue;
      try {
        // Only the developer's activity page shows these; the counters go on either way.
        if (events.heard("activity-metrics"))
          events.emit("activity-metrics", snapshot_activity_metrics(tracker, clock.unix_ms()));
      } catch (const std::exception& e) {
        log::error("[ACTIVITY_METRICS] ❌ Failed to emit metrics: {}", e.what());
      }
      next = next_metrics_emission(next, now);
    }
    if (input) {
      input.reset();
      log::info("[ACTIVITY_METRICS] Mouse hook removed");
      log::info("[ACTIVITY_METRICS] Keyboard hook removed");
    }
  }

  void run() {
    log::info("[ACTIVITY_METRICS] ✅ Metrics tracking thread started");
    pump();
    // A newer start owns `running` now; only the current thread may clear it.
    if (tracker.generation->load() == thread_generation) tracker.running->store(false);
    log::info("[ACTIVITY_METRICS] 🛑 Stopped tracking metrics");
  }
};

}  // namespace
}  // namespace vantory::services

namespace vantory {

ActivityMetricsState::ActivityMetricsState(ipc::EventSink& events, platform::SignalSources& sources)
    : events_(events), sources_(sources), service_(services::new_activity_metrics(sources.clock().unix_ms())) {}

void ActivityMetricsState::start(services::ActivityMetricsTracker& record) {
  if (record.running->load()) {
    log::info("[ACTIVITY_METRICS] ⚠️  Already running, skipping start");
    return;
  }
  record.session_start->store(sources_.clock().unix_ms());
  record.running->store(true);
  uint64_t generation = record.generation->fetch_add(1) + 1;
  log::info("[ACTIVITY_METRICS] 🚀 Starting detailed activity metrics tracking...");
  services::MetricsThread thread{events_, sources_, record, generation};
  if (!service_.start_thread([thread]() mutable { thread.run(); })) {
    record.running->store(false);
    log::error("[ACTIVITY_METRICS] ❌ Failed to start the metrics thread");
  }
}

void ActivityMetricsState::stop(services::ActivityMetricsTracker& record) {
  service_.stop(record);
  log::info("[ACTIVITY_METRICS] 🛑 Stopping metrics tracking...");
}

std::unique_ptr<ActivityMetricsState> new_activity_metrics_state(ipc::EventSink& events,
                                                                 platform::SignalSources& sources) {
  return std::make_unique<ActivityMetricsState>(events, sources);
}

}  // namespace vantory
