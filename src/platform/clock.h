#pragma once
// Time as the tracking threads see it. The system clock in the program; a
// scripted one in tests, whose sleeps advance it without waiting the time out.
#include <chrono>
#include <cstdint>

namespace vantory::platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since 1970-01-01T00:00:00Z, truncated; 0 while the clock
  // reads earlier than 1970 (no such moment can be written as Unix ms).
  virtual uint64_t unix_ms() = 0;
  // For deadlines: never goes back.
  virtual std::chrono::steady_clock::time_point steady_now() = 0;
  virtual void sleep_for(std::chrono::milliseconds duration) = 0;
};

Clock& system_clock();

// Unix ms of a system-clock reading, 0 before 1970.
uint64_t unix_ms_of(std::chrono::system_clock::time_point moment);

}  // namespace vantory::platform
