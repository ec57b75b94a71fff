#include "app/json_text.h"

#include <set>
#include <string>
#include <vector>

namespace vantory {
namespace {

using nlohmann::json;

// Walks the text once and stops at the first broken rule.
class RuleCheck : public json::json_sax_t {
 public:
  explicit RuleCheck(const JsonTextRules& rules) : rules_(rules) {}

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override {
    open_.emplace_back();
    return depth_ok();
  }
  bool key(string_t& name) override { return !rules_.refuse_duplicates || open_.back().insert(name).second; }
  bool end_object() override {
    open_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    open_.emplace_back();
    return depth_ok();
  }
  bool end_array() override {
    open_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const json::exception&) override { return false; }

 private:
  bool depth_ok() const { return rules_.max_depth == 0 || open_.size() <= rules_.max_depth; }
  const JsonTextRules& rules_;
  std::vector<std::set<std::string>> open_;  // member names of each open level
};

}  // namespace

std::optional<json> parse_json_text(std::string_view text, const JsonTextRules& rules) {
  RuleCheck check(rules);
  if (!json::sax_parse(text, &check)) return std::nullopt;
  return json::parse(text);
}

}  // namespace vantory
