#pragma once
// Trimming by the Unicode White_Space property (UTF-8 text).
#include <string>
#include <string_view>

namespace vantory::store {

std::string_view trim_white_space(std::string_view text);
bool is_blank(std::string_view text);

}  // namespace vantory::store
