#pragma once
// What the app and vantory-host share: the state objects, the command bodies,
// the worker pools and the dispatcher, and the order in which they start.
#include <memory>
#include <string>

#include "app/app_context.h"
#include "app/thread_pool.h"
#include "ipc/body_table.h"
#include "ipc/dispatcher.h"
#include "ipc/events.h"

namespace vantory {
namespace services {
class PowerMonitorThread;
}

class Program {
 public:
  Program(ipc::EventSink& events, bool headless);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The local store start-up. 0 on success; on failure prints
  // "Failed to initialize application: {}" to standard error and returns 1.
  int start_store();
  // After a failed start_store: the failure text ("Failed to initialize
  // database: {}" with the error's text), for the app's error box.
  const std::string& store_failure() const { return store_failure_; }
  // vantory-host --services: what the interface and the app's setup hook
  // start in the app (activity monitor with its microphone probe, input
  // metrics, and the power monitor on a loop thread of its own).
  void start_services();
  // Stops them and waits for their threads; also run by the destructor.
  void stop_services();
  // Waits until every task and blocking body has replied and the store's
  // background backup copies are written.
  void finish_pending_calls();

  AppContext& context() { return context_; }
  ipc::Dispatcher& dispatcher() { return *dispatcher_; }

 private:
  AppContext context_;
  std::unique_ptr<ActivityMonitorState> activity_monitor_;
  std::unique_ptr<ActivityMetricsState> activity_metrics_;
  std::unique_ptr<services::PowerMonitorThread> power_monitor_;
  ipc::BodyTable bodies_;
  ThreadPool tasks_;
  ThreadPool blocking_;
  std::unique_ptr<ipc::Dispatcher> dispatcher_;
  std::string store_failure_;
  std::unique_ptr<QuickActionsState> quick_actions_;
  std::unique_ptr<NotificationService> notifications_;
};

}  // namespace vantory
