#include "services/power_monitor.h"

#include <future>

#include "app/log.h"

namespace vantory::services {

std::optional<std::string_view> power_event_for_sleep(bool start) {
  if (start) return "suspend";
  return std::nullopt;
}

std::optional<std::string_view> power_event_for_lid(bool closed) {
  if (closed) return "lid-closed";
  return std::nullopt;
}

namespace {

// Lives as long as the subscription. Nothing may escape into the loop's dispatch.
class PowerEmitter final : public platform::PowerEvents {
 public:
  explicit PowerEmitter(ipc::EventSink& events) : events_(events) {}
  void prepare_for_sleep(bool start) override { emit(power_event_for_sleep(start)); }
  void lid_state(bool closed) override { emit(power_event_for_lid(closed)); }

 private:
  void emit(std::optional<std::string_view> payload) {
    if (!payload) return;
    try {
      events_.emit("vantory:power-suspend", *payload);
    } catch (...) {
      // A failed emit is ignored without a log line.
    }
  }
  ipc::EventSink& events_;
};

// The source and the emitter it calls, kept together.
class InstalledPowerMonitor final : public platform::PowerSource {
 public:
  explicit InstalledPowerMonitor(ipc::EventSink& events) : emitter(events) {}
  std::string lid_error() const override { return source ? source->lid_error() : std::string(); }
  std::string inhibitor_error() const override { return source ? source->inhibitor_error() : std::string(); }
  PowerEmitter emitter;
  std::unique_ptr<platform::PowerSource> source;
};

}  // namespace

std::unique_ptr<platform::PowerSource> install_power_monitor_on(ipc::EventSink& events,
                                                                platform::SignalSources& sources,
                                                                GMainContext* context) {
  auto monitor = std::make_unique<InstalledPowerMonitor>(events);
  std::string why;
  monitor->source = sources.open_power(monitor->emitter, context, why);
  if (!monitor->source) {
    log::error("power_monitor: no system bus: {}", why);
    return nullptr;
  }
  if (auto error = monitor->source->inhibitor_error(); !error.empty()) {
    log::error("power_monitor: no delay inhibitor, a suspend will not wait for the final save: {}", error);
  }
  if (auto error = monitor->source->lid_error(); !error.empty()) {
    log::error("power_monitor: RegisterPowerSettingNotification failed: {}", error);
  }
  log::info("✓ Power monitor installed (lid switch + suspend)");
  return monitor;
}

void install_power_monitor(ipc::EventSink& events) {
  static std::unique_ptr<platform::PowerSource> installed;  // never removed
  if (installed) return;
  installed = install_power_monitor_on(events, platform::linux_signal_sources(), g_main_context_default());
}

PowerMonitorThread::PowerMonitorThread(ipc::EventSink& events, platform::SignalSources& sources)
    : context_(g_main_context_new()), loop_(g_main_loop_new(context_, FALSE)) {
  std::promise<void> installed;
  auto ready = installed.get_future();
  thread_ = std::thread([this, &events, &sources, &installed] {
    g_main_context_push_thread_default(context_);
    auto monitor = install_power_monitor_on(events, sources, context_);
    installed.set_value();
    if (monitor) g_main_loop_run(loop_);
    monitor.reset();  // unsubscribes on the thread that delivered the notices
    g_main_context_pop_thread_default(context_);
  });
  ready.wait();
}

PowerMonitorThread::~PowerMonitorThread() {
  // A quit made before the loop runs would be lost; a source on its context is not.
  GSource* quit = g_idle_source_new();
  g_source_set_callback(
      quit,
      [](gpointer loop) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
      },
      loop_, nullptr);
  g_source_attach(quit, context_);
  g_source_unref(quit);
  thread_.join();
  g_main_loop_unref(loop_);
  g_main_context_unref(context_);
}

}  // namespace vantory::services
