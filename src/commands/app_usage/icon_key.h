#pragma once
// The icon key of an application: a stable name for its icon file.
#include <string>
#include <string_view>

namespace vantory::commands::app_usage {

// SipHash-1-3 with both key halves 0 over the UTF-8 bytes of `source`
// followed by one 0xFF byte, as lowercase hex without leading zeros
// (1 to 16 digits). "abc" -> "ef09e0f4895a251d".
std::string app_icon_key(std::string_view source);

}  // namespace vantory::commands::app_usage
