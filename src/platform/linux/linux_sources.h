#pragma once
// The Linux sources, one file each; linux_sources.cpp bundles them.
#include <X11/Xlib.h>

#include <mutex>

#include "platform/signal_sources.h"

namespace vantory::platform::linux_x11 {
// A connection of its own to $DISPLAY; null with the reason when there is none.
Display* open_display(std::string& why);
// Held while a thread opens or closes its connections and extensions: the
// extension libraries keep process-wide tables that they set up lazily and
// without a lock of their own.
std::mutex& setup_mutex();
std::unique_ptr<IdleSource> open_idle(std::string& why);
std::unique_ptr<InputSource> open_record_input(InputEvents& events, std::string& why);
}  // namespace vantory::platform::linux_x11

namespace vantory::platform::linux_pulse {
std::unique_ptr<MicProbe> open_mic_probe();
}

namespace vantory::platform::linux_dbus {
std::unique_ptr<PowerSource> open_power(PowerEvents& events, GMainContext* context, std::string& why);
}
