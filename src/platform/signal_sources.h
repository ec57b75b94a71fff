#pragma once
// What the tracking services need of the operating system: the idle time, a
// stream of keyboard and mouse input, whether the microphone is in use, and
// suspend and lid notices. Each source is opened by the thread that uses it;
// an open that fails says why, and the service logs it and runs on without.
#include <glib.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/clock.h"

namespace vantory::platform {

// Time since the last keyboard or mouse input anywhere on the desktop.
class IdleSource {
 public:
  virtual ~IdleSource() = default;
  // nullopt when this reading failed.
  virtual std::optional<uint64_t> idle_ms() = 0;
};

enum class MouseButton { Left, Right, Middle };

// Called on the input thread for every input event of the desktop. These run
// on the hot path: implementations do atomic additions only.
class InputEvents {
 public:
  virtual ~InputEvents() = default;
  virtual void key_down() noexcept = 0;
  virtual void button_down(MouseButton button) noexcept = 0;
  // One wheel event; delta in wheel units (one notch of a standard wheel is 120).
  virtual void wheel(int32_t delta) noexcept = 0;
  // The pointer is now at this screen position.
  virtual void pointer_at(int32_t x, int32_t y) noexcept = 0;
};

// A system-wide input hook bound to one InputEvents.
class InputSource {
 public:
  virtual ~InputSource() = default;
  // Waits at most timeout_ms for input and delivers all that is waiting.
  virtual void wait_and_deliver(int timeout_ms) = 0;
};

class MicProbe {
 public:
  virtual ~MicProbe() = default;
  // Whether some application is capturing from a microphone now. Failures
  // answer false; the first one is logged.
  virtual bool in_use() = 0;
};

class PowerEvents {
 public:
  virtual ~PowerEvents() = default;
  // The system is about to sleep (true) or has woken up (false).
  virtual void prepare_for_sleep(bool start) = 0;
  // A lid-state notice: true when the lid is closed.
  virtual void lid_state(bool closed) = 0;
};

// Suspend and lid notices, delivered on the thread that runs `context`. The
// source lives as long as the subscription. While it lives it holds a delay
// inhibitor on sleep, so that a suspend waits for the final save; the
// inhibitor is let go a short while after each suspend notice and taken
// again on wake-up.
class PowerSource {
 public:
  virtual ~PowerSource() = default;
  // Why lid notices cannot come (empty when they can).
  virtual std::string lid_error() const = 0;
  // Why suspend cannot be delayed (empty when it can).
  virtual std::string inhibitor_error() const = 0;
};

class SignalSources {
 public:
  virtual ~SignalSources() = default;
  virtual Clock& clock() = 0;
  // Each returns null and sets `why` when the source is unavailable.
  virtual std::unique_ptr<IdleSource> open_idle(std::string& why) = 0;
  virtual std::unique_ptr<InputSource> open_input(InputEvents& events, std::string& why) = 0;
  virtual std::unique_ptr<MicProbe> open_mic_probe() = 0;
  // A lid already closed is delivered right after the subscription.
  virtual std::unique_ptr<PowerSource> open_power(PowerEvents& events, GMainContext* context, std::string& why) = 0;
};

// X11, logind/UPower and the sound server of this desktop.
SignalSources& linux_signal_sources();

}  // namespace vantory::platform
