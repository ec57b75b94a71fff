#pragma once
// UTF-8 text helpers. Trimming removes Unicode White_Space at both ends (tabs,
// line breaks, spaces, NEL, no-break and the other Unicode spaces), never
// anything inside; bytes that are not valid UTF-8 are kept.
#include <string_view>

namespace vantory {

std::string_view trim_white_space(std::string_view text);

// True when the text is empty or only white space.
inline bool is_blank(std::string_view text) { return trim_white_space(text).empty(); }

// Well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates
// or code points past U+10FFFF.
bool is_valid_utf8(std::string_view text);

}  // namespace vantory
