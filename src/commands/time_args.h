#pragma once
// Moment arguments of the tracking commands. A start or end that is not
// RFC 3339 is refused at the command: stored, it would drop out of the day
// queries and of the millisecond columns without a word.
#include <fmt/format.h>

#include <optional>
#include <string>
#include <string_view>

#include "app/app_error.h"
#include "store/time_text.h"

namespace vantory::tracking {

inline void require_rfc3339(std::string_view key, const std::optional<std::string>& value) {
  if (value && !store::parse_rfc3339_ms(*value)) {
    throw AppError::validation(fmt::format("{} is not an RFC 3339 date-time: {}", key, *value));
  }
}

}  // namespace vantory::tracking
