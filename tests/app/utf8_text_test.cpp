#include <gtest/gtest.h>

#include <string>

#include "app/utf8_text.h"

namespace vantory {
namespace {

TEST(Utf8Text, TrimsUnicodeWhiteSpaceAtBothEndsOnly) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"  a  ", "a"},
      {"\t\n\r\v\f a b \r\n", "a b"},
      {"\u00A0\u3000a\u2028\u205F", "a"},  // no-break, ideographic, line separator, math space
      {"\u0085a\u1680", "a"},
      {"\u200Ba\u200B", "\u200Ba\u200B"},  // zero-width space is not White_Space
      {"", ""},
      {" \u2003 ", ""},
      {"\xff ", "\xff"},  // a stray byte stays and stops the trim
  };
  for (const auto& c : cases) EXPECT_EQ(trim_white_space(c.in), c.out) << c.in;
  EXPECT_TRUE(is_blank(" \n\u3000"));
  EXPECT_FALSE(is_blank(" x "));
}

TEST(Utf8Text, ValidatesWellFormedUtf8) {
  EXPECT_TRUE(is_valid_utf8("plain é € 𝄞"));
  EXPECT_TRUE(is_valid_utf8(""));
  for (std::string bad : {"\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\x80", "a\xFE"}) {
    EXPECT_FALSE(is_valid_utf8(bad)) << bad.size();
  }
}

}  // namespace
}  // namespace vantory
