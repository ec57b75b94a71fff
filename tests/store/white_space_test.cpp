/*
 * Checks that trimming strips Unicode White_Space from both ends but keeps blanks inside the text,
 * and that text made only of such characters counts as blank.
 */
#include "store/white_space.h"

#include <gtest/gtest.h>

namespace vantory::store {
namespace {

TEST(WhiteSpace, TrimsUnicodeWhiteSpaceOnly) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"  a1 ", "a1"},
      {"\t\n\v\f\r a b \r\n", "a b"},
      {"\u00a0\u3000x\u2028\u205f", "x"},
      {"\u200bx\u200b", "\u200bx\u200b"},  // zero-width space is not White_Space
      {"\u00e9", "\u00e9"},
      {"   ", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(trim_white_space(c.in), c.out) << c.in;
  EXPECT_TRUE(is_blank(" \u2003 "));
  // One visible character between blanks is enough.
  EXPECT_FALSE(is_blank(" . "));
}

}  // namespace
}  // namespace vantory::store
