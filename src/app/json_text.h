#pragma once
// Reading JSON text under rules the plain parser does not apply: a nesting
// limit, and refusing an object that repeats a member name (the parsed value
// would silently keep only the last of them).
#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string_view>

namespace vantory {

struct JsonTextRules {
  size_t max_depth = 0;            // 0: no limit; else arrays and objects nested deeper fail
  bool refuse_duplicates = false;  // an object naming a member twice fails
};

// The value of the whole text (white space around it allowed), or nullopt when
// the text is not one JSON value or breaks a rule.
std::optional<nlohmann::json> parse_json_text(std::string_view text, const JsonTextRules& rules);

}  // namespace vantory
