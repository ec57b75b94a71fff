#pragma once
// Which of two copies of a row is newer, by their `updated_at` texts. Local
// rows carry RFC 3339 text or SQLite's "YYYY-MM-DD HH:MM:SS"; cloud rows
// RFC 3339 with any offset. Both are read as instants where they can be.
#include <optional>
#include <string_view>

#include "store/time_text.h"

namespace vantory::commands::sync {

// The first form that accepts the whole text: RFC 3339 with an offset; then
// date, one blank, time with an optional fraction, taken as UTC.
std::optional<store::Instant> parse_stamp_instant(std::string_view text);

// The local copy wins only when it is strictly newer: by instant, to the
// nanosecond, when both texts give one, else byte for byte (a prefix is the
// smaller). Equal stamps let the cloud row win, so a repeated pull applies
// the row again.
bool local_stamp_wins(std::string_view local, std::string_view remote);

// The same test against a remote stamp that its store kept in whole
// microseconds: the local instant is first rounded to the microsecond (a
// half rounds down), so the cloud's copy of this very stamp is not older.
bool local_stamp_wins_over_microseconds(std::string_view local, std::string_view remote);

}  // namespace vantory::commands::sync
