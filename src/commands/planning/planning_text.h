#pragma once
// Texts of the planning and notes commands: their one time form (UTC, three
// fraction digits, "Z"), local days, titles and bodies cut by characters.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vantory::planning {

// An instant with nanoseconds kept, so limits are checked exactly.
struct Instant {
  int64_t ms = 0;      // Unix epoch milliseconds
  int32_t sub_ms = 0;  // nanoseconds past `ms`, 0 to 999,999
  friend auto operator<=>(const Instant&, const Instant&) = default;
};

// RFC 3339 with any offset; nullopt when the text is not one.
std::optional<Instant> parse_instant(std::string_view text);
// "2026-09-29T09:00:00.000Z".
std::string iso_ms_text(int64_t unix_ms);
std::string now_iso_ms();
int64_t now_unix_ms();

// Ten characters: four digits, "-", two digits, "-", two digits.
bool has_day_shape(std::string_view text);

// White-space runs become one blank, the ends are trimmed, at most
// `max_chars` characters are kept.
std::string collapse_words(std::string_view text, size_t max_chars);
// The first `max_chars` characters (Unicode scalar values) of the text.
std::string first_chars(std::string_view text, size_t max_chars);
// Unicode white space trimmed from both ends.
std::string trimmed(std::string_view text);

// The plan block rules for a start and an end: both RFC 3339, the end after
// the start, at most 24 hours apart. Returns both in the stored form; a
// failure is refused with the block's message.
std::pair<std::string, std::string> validate_plan_times(std::string_view start, std::string_view end);

// The half-open UTC range [lower, upper) of the local days start..end, for
// "YYYY-MM-DD" texts; refused with the range messages.
std::pair<std::string, std::string> plan_range_bounds(std::string_view start_date, std::string_view end_date);

// The local day of an instant, "YYYY-MM-DD", in the machine's time zone.
std::string local_day_of(int64_t unix_ms);

}  // namespace vantory::planning
