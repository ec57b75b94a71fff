/*
 * Converts a quarter's start to its local date and minute with localtime_r and remembers the
 * answer for later calls.
 */
#include "commands/app_usage/quarter_clock.h"

#include <fmt/format.h>

#include <ctime>
#include <utility>

namespace vantory::commands::app_usage {

const QuarterClock::Quarter& QuarterClock::at(int64_t quarter_ms) {
  auto found = quarters_.find(quarter_ms);
  if (found != quarters_.end()) return found->second;
  auto t = static_cast<std::time_t>(quarter_ms / 1000);
  std::tm local{};
  localtime_r(&t, &local);
  Quarter q{fmt::format("{:04}-{:02}-{:02}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
            local.tm_hour * 60 + local.tm_min};
  // Inserting may rehash the map, but unordered_map elements stay put, so references returned
  // earlier remain valid.
  return quarters_.emplace(quarter_ms, std::move(q)).first->second;
}

}  // namespace vantory::commands::app_usage
