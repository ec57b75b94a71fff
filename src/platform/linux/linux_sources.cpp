#include "platform/linux/linux_sources.h"

#include <cstdlib>

namespace vantory::platform {
namespace linux_x11 {

std::mutex& setup_mutex() {
  static std::mutex mutex;
  return mutex;
}

Display* open_display(std::string& why) {
  // Each thread keeps its own connection, but Xlib's error handling is global.
  static std::once_flag threads_once;
  std::call_once(threads_once, [] { XInitThreads(); });
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) {
    why = "no X display (DISPLAY is not set)";
    return nullptr;
  }
  Display* display = XOpenDisplay(name);
  if (!display) why = std::string("cannot open X display ") + name;
  return display;
}

}  // namespace linux_x11

namespace {
class LinuxSignalSources final : public SignalSources {
 public:
  Clock& clock() override { return system_clock(); }
  std::unique_ptr<IdleSource> open_idle(std::string& why) override { return linux_x11::open_idle(why); }
  std::unique_ptr<InputSource> open_input(InputEvents& events, std::string& why) override {
    return linux_x11::open_record_input(events, why);
  }
  std::unique_ptr<MicProbe> open_mic_probe() override { return linux_pulse::open_mic_probe(); }
  std::unique_ptr<PowerSource> open_power(PowerEvents& events, GMainContext* context, std::string& why) override {
    return linux_dbus::open_power(events, context, why);
  }
};
}  // namespace

SignalSources& linux_signal_sources() {
  static LinuxSignalSources sources;
  return sources;
}

}  // namespace vantory::platform
