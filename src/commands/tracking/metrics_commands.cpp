/*
 * Answers the frontend's commands for the input metrics: start, stop, read and reset. Each handler
 * fetches the shared metrics state and does its work on the tracker record inside `with_tracker`,
 * which holds the lock for the length of the lambda. Reading and resetting also pass in the time
 * from the state's own clock.
 */
#include "commands/tracking/metrics_commands.h"

#include "app/app_error.h"
#include "app/log.h"
#include "services/activity_metrics.h"

namespace vantory::commands {
namespace {

using nlohmann::json;
using services::ActivityMetricsTracker;

// Metrics that were not set up give an internal error here, before a handler touches the clock or
// the tracker.
ActivityMetricsState& metrics_state(ipc::Call& call) {
  if (!call.app.activity_metrics) throw AppError::internal("the input metrics are not set up");
  return *call.app.activity_metrics;
}

// Runs fn under the tracker's lock; a poisoned lock is answered as such,
// logged first by the start and stop commands.
template <typename F>
void with_tracker(ipc::Call& call, F&& fn, bool log_poison = false) {
  // A false result means the lock was poisoned; the command then fails with the error text, so the
  // success log lines after this call are not reached.
  if (metrics_state(call).tracker().with(std::forward<F>(fn))) return;
  if (log_poison) log::error("[METRICS_COMMAND] ❌ Failed to lock tracker: {}", kPoisonedLock);
  throw ipc::ErrorText{kPoisonedLock};
}

json get_activity_metrics(ipc::Call& call) {
  ActivityMetricsState& state = metrics_state(call);
  json snapshot;
  with_tracker(call, [&](ActivityMetricsTracker& record) {
    // The clock is read inside the lock, so time spent waiting for it does not leave the snapshot
    // with an old moment.
    snapshot = services::snapshot_activity_metrics(record, state.clock().unix_ms());
  });
  return snapshot;
}

json start_metrics_tracking(ipc::Call& call) {
  log::info("[METRICS_COMMAND] 📞 Frontend called start_metrics_tracking");
  ActivityMetricsState& state = metrics_state(call);
  with_tracker(
      call, [&](ActivityMetricsTracker& record) { state.start(record); }, true);
  log::info("[METRICS_COMMAND] ✅ Metrics tracking started");
  return nullptr;
}

json stop_metrics_tracking(ipc::Call& call) {
  log::info("[METRICS_COMMAND] 📞 Frontend called stop_metrics_tracking");
  ActivityMetricsState& state = metrics_state(call);
  with_tracker(
      call, [&](ActivityMetricsTracker& record) { state.stop(record); }, true);
  log::info("[METRICS_COMMAND] ✅ Metrics tracking stopped");
  return nullptr;
}

// Resets the counters under the lock as of the clock's current time. It neither starts nor stops
// tracking through the state, and a poisoned lock is answered without the extra error log.
json reset_activity_metrics(ipc::Call& call) {
  log::info("[METRICS_COMMAND] 📞 Frontend called reset_activity_metrics");
  ActivityMetricsState& state = metrics_state(call);
  with_tracker(
      call, [&](ActivityMetricsTracker& record) { services::reset_metrics_counters(record, state.clock().unix_ms()); });
  log::info("[METRICS_COMMAND] ✅ Metrics reset");
  return nullptr;
}

}  // namespace

void attach_metrics_commands(ipc::BodyTable& table) {
  table.attach("get_activity_metrics", get_activity_metrics);
  table.attach("start_metrics_tracking", start_metrics_tracking);
  table.attach("stop_metrics_tracking", stop_metrics_tracking);
  table.attach("reset_activity_metrics", reset_activity_metrics);
}

}  // namespace vantory::commands
