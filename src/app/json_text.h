#pragma once
// Reading JSON text under rules the plain parser does not apply: a nesting
// limit, and refusing an object that repeats a member name (the parsed value
// would silently keep only the last of them).
//
// Text from outside the process (protocol lines, bridge messages, downloaded
// manifests, stored JSON) is read with a nesting limit: the parser itself
// keeps its own stack, but copying, printing or comparing a value recurses
// once per level, and a line nested 200,000 deep would exhaust the thread's
// stack there.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vantory {

// The nesting allowed in a message from outside: far deeper than anything the
// interface, the cloud rows or a release manifest hold, and shallow enough for
// every recursive walk over the value.
inline constexpr size_t kJsonDepthLimit = 512;

struct JsonTextRules {
  size_t max_depth = 0;            // 0: no limit; else arrays and objects nested deeper fail
  bool refuse_duplicates = false;  // an object naming a member twice fails
};

enum class JsonRefusal { none, syntax, too_deep, repeated_name };

struct JsonReading {
  std::optional<nlohmann::json> value;  // the whole text's value, when read
  JsonRefusal refusal = JsonRefusal::none;
  std::string error;  // why it was refused ("JSON nested deeper than 512 levels", the parser's message, ...)
};

// Reads the whole text (white space around it allowed) in one pass; stops at
// the first broken rule.
JsonReading read_json_text(std::string_view text, const JsonTextRules& rules);

// The value of the whole text, or nullopt when the text is not one JSON value
// or breaks a rule.
std::optional<nlohmann::json> parse_json_text(std::string_view text, const JsonTextRules& rules);

}  // namespace vantory
