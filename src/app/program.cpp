#include "app/program.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "app/app_error.h"
#include "app/log.h"
#include "commands/app_usage/part_fill.h"
#include "platform/desktop_windows.h"
#include "platform/signal_sources.h"
#include "services/activity_metrics.h"
#include "services/activity_monitor.h"
#include "services/notification_service.h"
#include "services/power_monitor.h"
#include "services/quick_actions.h"
#include "store/background_backup.h"
#include "store/startup.h"

namespace vantory {
namespace {
size_t blocking_threads() { return std::clamp<size_t>(std::thread::hardware_concurrency(), 4, 16); }
}  // namespace

Program::Program(ipc::EventSink& events, bool headless)
    : tasks_(4, "vantory-task"), blocking_(blocking_threads(), "vantory-block") {
  context_.events = &events;
  context_.headless = headless;
  quick_actions_ = std::make_unique<QuickActionsState>("Ctrl+Alt+Shift+L", std::chrono::steady_clock::now());
  context_.quick_actions = quick_actions_.get();
  notifications_ = std::make_unique<NotificationService>(events);
  context_.notifications = notifications_.get();
  activity_monitor_ = new_activity_monitor_state(events, platform::linux_signal_sources());
  context_.activity_monitor = activity_monitor_.get();
  activity_metrics_ = new_activity_metrics_state(events, platform::linux_signal_sources());
  context_.activity_metrics = activity_metrics_.get();
  context_.desktop_windows = &platform::x11_desktop_windows();
  context_.processes = &platform::proc_process_table();
  commands::attach_all(bodies_);
  dispatcher_ = std::make_unique<ipc::Dispatcher>(context_, bodies_, tasks_, blocking_);
}

Program::~Program() {
  finish_pending_calls();
  stop_services();
}

int Program::start_store() {
  try {
    store::init_database();
    return 0;
  } catch (...) {
    AppError failure = AppError::internal("store start-up failed");
    if (!current_exception_as_app_error(failure)) failure = AppError::internal("store start-up failed unexpectedly");
    store_failure_ = "Failed to initialize database: " + failure.text();
    // The copy of the file as this start found it is written before the
    // failure is told, so the failure stays the last word.
    store::finish_backups();
    log::error("Failed to initialize application: {}", store_failure_);
    return 1;
  }
}

void Program::start_services() {
  activity_monitor_->monitor().with([this](services::ActivityMonitor& record) { activity_monitor_->start(record); });
  activity_metrics_->tracker().with(
      [this](services::ActivityMetricsTracker& record) { activity_metrics_->start(record); });
  if (!power_monitor_) {
    power_monitor_ = std::make_unique<services::PowerMonitorThread>(*context_.events, platform::linux_signal_sources());
  }
}

void Program::stop_services() {
  power_monitor_.reset();
  activity_monitor_->shutdown();
  activity_metrics_->shutdown();
}

void Program::finish_pending_calls() {
  // A task may hand its body to the blocking pool, never the other way round.
  tasks_.drain();
  blocking_.drain();
  commands::app_usage::finish_part_fills();
  store::finish_backups();
}

}  // namespace vantory
