#pragma once
// The two clock reads of the tracking commands besides now_rfc3339.
#include <cstdint>
#include <string>

namespace vantory::tracking {

// The current UTC moment in Unix epoch milliseconds.
int64_t now_unix_ms();
// Today in the machine's local time zone, "YYYY-MM-DD".
std::string local_date_today();
// The local calendar day of a moment (Unix epoch milliseconds), "YYYY-MM-DD", from the
// system's zone data: a second before a daylight-saving change is still the day before.
std::string local_date_of_ms(int64_t unix_ms);

}  // namespace vantory::tracking
