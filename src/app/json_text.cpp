#include "app/json_text.h"

#include <fmt/format.h>

#include <set>
#include <vector>

namespace vantory {
namespace {

using nlohmann::json;

// Builds the value with the library's own builder and checks each event
// against the rules first; returning false ends the parse at once.
class CheckedBuilder {
 public:
  using number_integer_t = json::number_integer_t;
  using number_unsigned_t = json::number_unsigned_t;
  using number_float_t = json::number_float_t;
  using string_t = json::string_t;
  using binary_t = json::binary_t;

  CheckedBuilder(json& result, const JsonTextRules& rules, JsonReading& reading)
      : build_(result, /*allow_exceptions=*/false), rules_(rules), reading_(reading) {}

  bool null() { return build_.null(); }
  bool boolean(bool value) { return build_.boolean(value); }
  bool number_integer(number_integer_t value) { return build_.number_integer(value); }
  bool number_unsigned(number_unsigned_t value) { return build_.number_unsigned(value); }
  bool number_float(number_float_t value, const string_t& text) { return build_.number_float(value, text); }
  bool string(string_t& value) { return build_.string(value); }
  bool binary(binary_t& value) { return build_.binary(value); }
  bool start_object(std::size_t size) {
    if (!enter()) return false;
    if (rules_.refuse_duplicates) names_.emplace_back();
    return build_.start_object(size);
  }
  bool key(string_t& name) {
    if (rules_.refuse_duplicates && !names_.back().insert(name).second) {
      return refuse(JsonRefusal::repeated_name, fmt::format("JSON object names the member \"{}\" twice", name));
    }
    return build_.key(name);
  }
  bool end_object() {
    --depth_;
    if (rules_.refuse_duplicates) names_.pop_back();
    return build_.end_object();
  }
  bool start_array(std::size_t size) { return enter() && build_.start_array(size); }
  bool end_array() {
    --depth_;
    return build_.end_array();
  }
  bool parse_error(std::size_t, const std::string&, const json::exception& error) {
    return refuse(JsonRefusal::syntax, error.what());
  }

 private:
  bool enter() {
    ++depth_;
    if (rules_.max_depth == 0 || depth_ <= rules_.max_depth) return true;
    return refuse(JsonRefusal::too_deep, fmt::format("JSON nested deeper than {} levels", rules_.max_depth));
  }
  bool refuse(JsonRefusal why, std::string text) {
    reading_.refusal = why;
    reading_.error = std::move(text);
    return false;
  }

  nlohmann::detail::json_sax_dom_parser<json> build_;
  const JsonTextRules& rules_;
  JsonReading& reading_;
  size_t depth_ = 0;
  std::vector<std::set<std::string>> names_;  // member names of each open object, when refusing repeats
};

}  // namespace

JsonReading read_json_text(std::string_view text, const JsonTextRules& rules) {
  JsonReading reading;
  json value;
  CheckedBuilder builder(value, rules, reading);
  if (json::sax_parse(text, &builder) && reading.refusal == JsonRefusal::none) {
    reading.value = std::move(value);
  } else if (reading.refusal == JsonRefusal::none) {
    reading.refusal = JsonRefusal::syntax;
    reading.error = "not JSON text";
  }
  return reading;
}

std::optional<json> parse_json_text(std::string_view text, const JsonTextRules& rules) {
  return read_json_text(text, rules).value;
}

}  // namespace vantory
