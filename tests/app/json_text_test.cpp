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

// The limit counts arrays and objects open at once, never brackets inside
// strings, and refuses the first level past it.
TEST(JsonText, DepthLimitCountsOnlyOpenArraysAndObjects) {
  struct Case {
    const char* text;
    JsonRefusal want;
  };
  const Case cases[] = {
      {"[[[]]]", JsonRefusal::none},                           // exactly at the limit
      {"[[[[]]]]", JsonRefusal::too_deep},                     // one over
      {R"({"a":{"b":[]}})", JsonRefusal::none},                // objects and arrays alike
      {R"({"a":{"b":[{}]}})", JsonRefusal::too_deep},          //
      {"[[],[[]],[[]]]", JsonRefusal::none},                   // siblings close what they open
      {R"(["[[[[[[", "{{{{{{"])", JsonRefusal::none},          // brackets inside strings
      {R"({"[[[[": "]]]]", "k": [[]]})", JsonRefusal::none},   // in member names too
      {R"(["\"[[[[", "]]]]\""])", JsonRefusal::none},          // an escaped quote does not end the string
      {R"(["\\", [[]]])", JsonRefusal::none},                  // an escaped backslash does
      {R"(["\\", [[[]]]])", JsonRefusal::too_deep},            //
      {R"(["\u005b\u005b\u005b\u005b"])", JsonRefusal::none},  // escaped brackets are text
      {"42", JsonRefusal::none},                               // a bare value has no depth
      {"[[[[", JsonRefusal::too_deep},                         // refused before the text runs out
      {"[[[", JsonRefusal::syntax},                            // unclosed within the limit
      {R"(["[[[[)", JsonRefusal::syntax},                      // unclosed string
      {"", JsonRefusal::syntax},
  };
  for (const Case& c : cases) {
    JsonReading read = read_json_text(c.text, {.max_depth = 3});
    EXPECT_EQ(read.refusal, c.want) << c.text;
    EXPECT_EQ(read.value.has_value(), c.want == JsonRefusal::none) << c.text;
    if (c.want == JsonRefusal::too_deep) {
      EXPECT_EQ(read.error, "JSON nested deeper than 3 levels") << c.text;
    }
    if (c.want == JsonRefusal::syntax) {
      EXPECT_FALSE(read.error.empty()) << c.text;
    }
  }
}

TEST(JsonText, AnOutsideLineNested200000DeepIsRefusedNotFollowed) {
  std::string line = R"({"id": 1, "cmd": "x", "args": {"value": )" + nested(200000) + "}}";
  JsonReading read = read_json_text(line, {.max_depth = kJsonDepthLimit});
  EXPECT_EQ(read.refusal, JsonRefusal::too_deep);
  EXPECT_EQ(read.error, "JSON nested deeper than 512 levels");
  EXPECT_FALSE(read.value);

  JsonReading at_limit = read_json_text(nested(kJsonDepthLimit), {.max_depth = kJsonDepthLimit});
  ASSERT_TRUE(at_limit.value);
  nlohmann::json copy = *at_limit.value;  // a copy walks every level
  EXPECT_EQ(copy.dump(), nested(kJsonDepthLimit));
}

TEST(JsonText, RefusalsSayWhy) {
  JsonReading repeated = read_json_text(R"({"a":1,"a":2})", {.refuse_duplicates = true});
  EXPECT_EQ(repeated.refusal, JsonRefusal::repeated_name);
  EXPECT_EQ(repeated.error, "JSON object names the member \"a\" twice");
  JsonReading broken = read_json_text("{\"a\":", {});
  EXPECT_EQ(broken.refusal, JsonRefusal::syntax);
  EXPECT_NE(broken.error.find("parse error"), std::string::npos) << broken.error;
  JsonReading trailing = read_json_text("[] []", {});
  EXPECT_EQ(trailing.refusal, JsonRefusal::syntax);
}

}  // namespace
}  // namespace vantory
