#include "commands/local_clock.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>

namespace vantory::tracking {

int64_t now_unix_ms() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

std::string local_date_today() { return local_date_of_ms(now_unix_ms()); }

std::string local_date_of_ms(int64_t unix_ms) {
  // Whole seconds, floored, so a moment just before the epoch keeps its own second.
  int64_t seconds = unix_ms >= 0 ? unix_ms / 1000 : -((-unix_ms + 999) / 1000);
  auto t = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&t, &local);
  return fmt::format("{:04}-{:02}-{:02}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace vantory::tracking
