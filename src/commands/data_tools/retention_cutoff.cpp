/*
 * Subtracts whole days from a moment, giving nothing when a step overflows or the result has no
 * timestamp text.
 */
#include "commands/data_tools/retention_cutoff.h"

#include <algorithm>

#include "store/time_text.h"

namespace vantory::data_tools {

std::optional<int64_t> retention_cutoff_ms(int64_t now_ms, int64_t days) {
  constexpr int64_t kMsPerDay = 86'400'000;
  int64_t span = 0, cutoff = 0;
  // Days 0 and 1 both take off 86'400'000 ms.
  if (__builtin_mul_overflow(std::max<int64_t>(days, 1), kMsPerDay, &span)) return std::nullopt;
  if (__builtin_sub_overflow(now_ms, span, &cutoff)) return std::nullopt;
  if (!store::timestamp_from_unix_ms(cutoff)) return std::nullopt;
  return cutoff;
}

}  // namespace vantory::data_tools
