/*
 * Trims white space from both ends of UTF-8 text, decoding characters only at the edges. The
 * forward scan decodes at its position; the backward scan first finds where the last character
 * starts and then asks the same decoder. The result is a view into the caller's text, so it must
 * not outlive that text.
 */
#include "store/white_space.h"

#include <cstdint>

namespace vantory::store {
namespace {

bool is_white_space(uint32_t cp) {
  return (cp >= 0x09 && cp <= 0x0d) || cp == 0x20 || cp == 0x85 || cp == 0xa0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200a) || cp == 0x2028 || cp == 0x2029 || cp == 0x202f || cp == 0x205f || cp == 0x3000;
}

// Length of the white-space character starting at `pos`, or 0.
size_t white_space_at(std::string_view s, size_t pos) {
  auto byte = [&](size_t i) { return static_cast<uint8_t>(s[i]); };
  uint8_t b0 = byte(pos);
  if (b0 < 0x80) return is_white_space(b0) ? 1 : 0;
  if ((b0 & 0xe0) == 0xc0 && pos + 1 < s.size()) {
    // The bytes C2 A0 give (2 << 6) | 0x20 = 0xA0, the no-break space, with length 2.
    uint32_t cp = ((b0 & 0x1fu) << 6) | (byte(pos + 1) & 0x3fu);
    return is_white_space(cp) ? 2 : 0;
  }
  if ((b0 & 0xf0) == 0xe0 && pos + 2 < s.size()) {
    uint32_t cp = ((b0 & 0x0fu) << 12) | ((byte(pos + 1) & 0x3fu) << 6) | (byte(pos + 2) & 0x3fu);
    return is_white_space(cp) ? 3 : 0;
  }
  // The highest white-space code point is U+3000, so four-byte characters never count. Cut-off and
  // stray bytes also end here and stay in the text.
  return 0;
}

// Start of the character that ends just before `end`.
size_t char_start_before(std::string_view s, size_t end) {
  // `end` must be above 0, which the caller's loop ensures. The walk passes at most three
  // continuation bytes, the most a UTF-8 character has.
  size_t pos = end - 1;
  while (pos > 0 && (static_cast<uint8_t>(s[pos]) & 0xc0) == 0x80 && end - pos < 4) --pos;
  return pos;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  size_t begin = 0;
  while (begin < text.size()) {
    size_t n = white_space_at(text, begin);
    if (n == 0) break;
    begin += n;
  }
  size_t end = text.size();
  while (end > begin) {
    size_t start = char_start_before(text, end);
    // The decoded length must reach exactly to `end`; otherwise stray continuation bytes after a
    // white-space character would be trimmed along with it.
    if (start < begin || white_space_at(text, start) != end - start) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

bool is_blank(std::string_view text) { return trim_white_space(text).empty(); }

}  // namespace vantory::store
