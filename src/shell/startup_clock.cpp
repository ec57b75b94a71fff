/*
 * Reports elapsed milliseconds on a steady clock whose zero is fixed by whichever function here
 * runs first, so the marking call belongs at the very start.
 */
#include "shell/startup_clock.h"

#include <chrono>

namespace vantory::shell {
namespace {
std::chrono::steady_clock::time_point& start_point() {
  static std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  return start;
}
}  // namespace

void mark_process_start() { (void)start_point(); }

int64_t milliseconds_since_start() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_point())
      .count();
}

}  // namespace vantory::shell
