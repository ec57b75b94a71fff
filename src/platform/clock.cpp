/*
 * Serves the Clock interface from the standard library's clocks and a real thread sleep.
 */
#include "platform/clock.h"

#include <thread>

namespace vantory::platform {

uint64_t unix_ms_of(std::chrono::system_clock::time_point moment) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(moment.time_since_epoch()).count();
  // A negative count cast to unsigned would become a huge time, so a moment 5 ms before 1970 gives
  // 0.
  return ms > 0 ? static_cast<uint64_t>(ms) : 0;
}

namespace {
class SystemClock final : public Clock {
 public:
  uint64_t unix_ms() override { return unix_ms_of(std::chrono::system_clock::now()); }
  std::chrono::steady_clock::time_point steady_now() override { return std::chrono::steady_clock::now(); }
  void sleep_for(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }
};
}  // namespace

Clock& system_clock() {
  // Built on the first call, which the language makes thread-safe.
  static SystemClock clock;
  return clock;
}

}  // namespace vantory::platform
