#pragma once
// Checking that bytes read back from storage are text.
#include <string_view>

namespace vantory {

// Well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates
// or code points past U+10FFFF.
bool is_valid_utf8(std::string_view text);

}  // namespace vantory
