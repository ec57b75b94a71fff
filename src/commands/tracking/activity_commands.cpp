/*
 * Answers the frontend's commands for the activity monitor and its microphone settings. Each
 * handler goes through `with_monitor`, which finds the shared monitor state and runs the handler's
 * lambda under the lock; results are copied out to a local and returned after the lock is
 * released. Start and stop hand the locked record to the state object, while the others read or
 * set single values on the record.
 */
#include "commands/tracking/activity_commands.h"

#include "app/app_error.h"
#include "app/log.h"
#include "services/activity_monitor.h"

namespace vantory::commands {
namespace {

using nlohmann::json;
using services::ActivityMonitor;

// The state is optional in the app, so a command that arrives without one gets an internal error
// instead of a null dereference.
ActivityMonitorState& monitor_state(ipc::Call& call) {
  if (!call.app.activity_monitor) throw AppError::internal("the activity monitor is not set up");
  return *call.app.activity_monitor;
}

// Runs fn under the monitor's lock; a poisoned lock is answered as such,
// logged first by the start and stop commands.
template <typename F>
void with_monitor(ipc::Call& call, F&& fn, bool log_poison = false) {
  // A false result means the lock was poisoned, and the caller gets the error text instead of a
  // normal answer.
  if (monitor_state(call).monitor().with(std::forward<F>(fn))) return;
  if (log_poison) log::error("[COMMAND] ❌ Failed to lock monitor: {}", kPoisonedLock);
  throw ipc::ErrorText{kPoisonedLock};
}

json start_activity_monitoring(ipc::Call& call) {
  log::info("[COMMAND] 📞 Frontend called start_activity_monitoring");
  ActivityMonitorState& state = monitor_state(call);
  with_monitor(
      call, [&](ActivityMonitor& record) { state.start(record); }, true);
  log::info("[COMMAND] ✅ Activity monitoring command completed");
  return nullptr;
}

json stop_activity_monitoring(ipc::Call& call) {
  log::info("[COMMAND] 📞 Frontend called stop_activity_monitoring");
  ActivityMonitorState& state = monitor_state(call);
  with_monitor(
      call, [&](ActivityMonitor& record) { state.stop(record); }, true);
  log::info("[COMMAND] ✅ Stop command completed");
  return nullptr;
}

json get_last_activity_time(ipc::Call& call) {
  uint64_t value = 0;
  with_monitor(call, [&](ActivityMonitor& record) {
    value = record.last_activity_ms->load();
    log::info("[COMMAND] 📞 get_last_activity_time called, returning: {}", value);
  });
  return value;
}

json set_mic_probe_boundary(ipc::Call& call) {
  uint64_t boundary = call.args.uint64("boundarySeconds");
  // The request gives seconds but the record holds a threshold in milliseconds;
  // `mic_probe_threshold_for` derives one from the other.
  with_monitor(call, [&](ActivityMonitor& record) {
    record.mic_probe_threshold_ms->store(services::mic_probe_threshold_for(boundary));
  });
  return nullptr;
}

json set_mic_activity_enabled(ipc::Call& call) {
  bool enabled = call.args.boolean("enabled");
  json status;
  // The status is built under the same lock as the store, so no other command using this lock can
  // change the setting between the two.
  with_monitor(call, [&](ActivityMonitor& record) {
    record.mic_hold_enabled->store(enabled);
    status = services::mic_activity_status(record.mic_hold_enabled->load());
  });
  return status;
}

// Reads the current switch and builds the same status that `set_mic_activity_enabled` returns,
// without changing anything.
json get_mic_activity_status(ipc::Call& call) {
  json status;
  with_monitor(
      call, [&](ActivityMonitor& record) { status = services::mic_activity_status(record.mic_hold_enabled->load()); });
  return status;
}

}  // namespace

void attach_activity_commands(ipc::BodyTable& table) {
  table.attach("start_activity_monitoring", start_activity_monitoring);
  table.attach("stop_activity_monitoring", stop_activity_monitoring);
  table.attach("get_last_activity_time", get_last_activity_time);
  table.attach("set_mic_probe_boundary", set_mic_probe_boundary);
  table.attach("set_mic_activity_enabled", set_mic_activity_enabled);
  table.attach("get_mic_activity_status", get_mic_activity_status);
}

}  // namespace vantory::commands
