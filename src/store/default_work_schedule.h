#pragma once
// The weekly schedule a new profile starts with: Monday to Friday 09:00 to
// 17:00, the weekend off. Its JSON form is the one the profile record reads.
#include <string>

namespace vantory::store {

// Compact JSON text, days "monday" to "sunday" in order, each
// {"enabled", "start", "end"} (null for an absent time).
std::string default_work_schedule_json();

}  // namespace vantory::store
