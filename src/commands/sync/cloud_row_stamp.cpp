/*
 * Decides which of two `updated_at` texts is newer by reading both as instants, and compares the
 * raw texts when either cannot be read.
 */
#include "commands/sync/cloud_row_stamp.h"

namespace vantory::commands::sync {

std::optional<store::Instant> parse_stamp_instant(std::string_view text) {
  if (auto instant = store::parse_rfc3339_instant(text)) return instant;
  return store::parse_sql_clock_instant(text);
}

bool local_stamp_wins(std::string_view local, std::string_view remote) {
  auto local_instant = parse_stamp_instant(local);
  auto remote_instant = parse_stamp_instant(remote);
  if (local_instant && remote_instant) return *local_instant > *remote_instant;
  return local > remote;
}

bool local_stamp_wins_over_microseconds(std::string_view local, std::string_view remote) {
  auto local_instant = parse_stamp_instant(local);
  auto remote_instant = parse_stamp_instant(remote);
  if (!local_instant || !remote_instant) return local > remote;
  // A remainder up to 500 is cut and a larger one rounds up: 1'500 ns becomes 1'000 and 1'501
  // becomes 2'000.
  int32_t rest = local_instant->nanoseconds % 1000;
  local_instant->nanoseconds -= rest;
  if (rest > 500) local_instant->nanoseconds += 1000;
  // Rounding 999'999'501 ns gives a full second, which has to carry into `seconds`.
  if (local_instant->nanoseconds == 1'000'000'000) {
    local_instant->nanoseconds = 0;
    ++local_instant->seconds;
  }
  return *local_instant > *remote_instant;
}

}  // namespace vantory::commands::sync
