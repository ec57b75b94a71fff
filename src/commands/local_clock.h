#pragma once
// The two clock reads of the tracking commands besides now_rfc3339.
#include <cstdint>
#include <string>

namespace vantory::tracking {

// The current UTC moment in Unix epoch milliseconds.
int64_t now_unix_ms();
// Today in the machine's local time zone, "YYYY-MM-DD".
std::string local_date_today();

}  // namespace vantory::tracking
