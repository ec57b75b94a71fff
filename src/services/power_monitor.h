#pragma once
// Tells the interface that the machine is about to suspend or that the lid
// was closed, by `vantory:power-suspend` with "suspend" or "lid-closed", so
// that the tracker ends the running entry as of that moment. No state object
// and no command: it is installed once and lives as long as the program.
#include <glib.h>

#include <memory>
#include <optional>
#include <string_view>
#include <thread>

#include "ipc/events.h"
#include "platform/signal_sources.h"

namespace vantory::services {

// The payload for a sleep notice (only its start is reported, never the wake-up).
std::optional<std::string_view> power_event_for_sleep(bool start);
// The payload for a lid notice: every "closed" notice, repeats included.
std::optional<std::string_view> power_event_for_lid(bool closed);

// Subscribes on `context` (whose thread delivers the notices) and logs the
// outcome; never fails. Null when there is nothing to keep (no system bus).
std::unique_ptr<platform::PowerSource> install_power_monitor_on(ipc::EventSink& events,
                                                                platform::SignalSources& sources,
                                                                GMainContext* context);

// The app's setup hook: installs on the main loop's context, once per
// process; the monitor then lives until exit.
void install_power_monitor(ipc::EventSink& events);

// vantory-host has no main loop: the monitor runs on a loop thread of its own.
class PowerMonitorThread {
 public:
  PowerMonitorThread(ipc::EventSink& events, platform::SignalSources& sources);
  ~PowerMonitorThread();
  PowerMonitorThread(const PowerMonitorThread&) = delete;
  PowerMonitorThread& operator=(const PowerMonitorThread&) = delete;

 private:
  GMainContext* context_;
  GMainLoop* loop_;
  std::thread thread_;
};

}  // namespace vantory::services
