/*
 * Checks that is_valid_utf8 accepts characters of one to four bytes and empty text, and rejects
 * malformed sequences.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/utf8_text.h"

namespace vantory {
namespace {

TEST(Utf8Text, ValidatesWellFormedUtf8) {
  EXPECT_TRUE(is_valid_utf8("plain é € 𝄞"));
  EXPECT_TRUE(is_valid_utf8(""));
  // Covers overlong, surrogate, out-of-range, cut-off and stray bytes.
  for (std::string bad : {"\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\x80", "a\xFE"}) {
    EXPECT_FALSE(is_valid_utf8(bad)) << bad.size();
  }
}

}  // namespace
}  // namespace vantory
