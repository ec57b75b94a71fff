#include <gtest/gtest.h>

#include <string>

#include "app/json_text.h"

namespace vantory {
namespace {

std::string nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonText, NestingLimitAndRepeatedNames) {
  JsonTextRules depth{.max_depth = 128};
  EXPECT_TRUE(parse_json_text(nested(128), depth));
  EXPECT_FALSE(parse_json_text(nested(129), depth));
  EXPECT_TRUE(parse_json_text(nested(500), {}));

  JsonTextRules unique{.refuse_duplicates = true};
  EXPECT_FALSE(parse_json_text(R"({"a":1,"b":{"c":1,"c":2}})", unique));
  EXPECT_TRUE(parse_json_text(R"({"a":{"c":1},"b":{"c":2}})", unique));
  EXPECT_EQ(parse_json_text(R"({"a":1,"a":2})", {})->at("a"), 2);

  EXPECT_EQ(*parse_json_text("  \"solo\"\n", {}), "solo");
  EXPECT_FALSE(parse_json_text("abc", {}));
  EXPECT_FALSE(parse_json_text("1 2", {}));
  EXPECT_FALSE(parse_json_text("", {}));
}

}  // namespace
}  // namespace vantory
