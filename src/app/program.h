#pragma once
// What the app and vantory-host share: the state objects, the command bodies,
// the worker pools and the dispatcher, and the order in which they start.
#include <memory>

#include "app/app_context.h"
#include "app/thread_pool.h"
#include "ipc/body_table.h"
#include "ipc/dispatcher.h"
#include "ipc/events.h"

namespace vantory {

class Program {
 public:
  Program(ipc::EventSink& events, bool headless);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The local store start-up. 0 on success; on failure prints
  // "Failed to initialize application: {}" to standard error and returns 1.
  int start_store();
  // The long-lived services (activity monitor, input metrics, probes).
  void start_services();
  void stop_services();
  // Waits until every task and blocking body has replied.
  void finish_pending_calls();

  AppContext& context() { return context_; }
  ipc::Dispatcher& dispatcher() { return *dispatcher_; }

 private:
  AppContext context_;
  ipc::BodyTable bodies_;
  ThreadPool tasks_;
  ThreadPool blocking_;
  std::unique_ptr<ipc::Dispatcher> dispatcher_;
};

}  // namespace vantory
