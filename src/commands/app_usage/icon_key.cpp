/*
 * Hashes a text into the hex key that names its icon file; the rounds, their order and the end
 * mark all shape the key, so a change to them would leave existing files under names no longer
 * asked for.
 */
#include "commands/app_usage/icon_key.h"

#include <fmt/format.h>

#include <cstdint>

namespace vantory::commands::app_usage {
namespace {

// b has to be 1 to 63: with 0 the right shift would be by 64, which is undefined.
constexpr uint64_t rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct SipState {
  // The initial constants xor'ed with a zero key.
  uint64_t v0 = 0x736f6d6570736575ULL;
  uint64_t v1 = 0x646f72616e646f6dULL;
  uint64_t v2 = 0x6c7967656e657261ULL;
  uint64_t v3 = 0x7465646279746573ULL;

  void round() {
    v0 += v1;
    v1 = rotl(v1, 13);
    v1 ^= v0;
    v0 = rotl(v0, 32);
    v2 += v3;
    v3 = rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = rotl(v1, 17);
    v1 ^= v2;
    v2 = rotl(v2, 32);
  }
  void compress(uint64_t m) {  // one compression round: the "1" of 1-3
    v3 ^= m;
    round();
    v0 ^= m;
  }
};

uint64_t siphash13_zero_key(std::string_view bytes) {
  SipState s;
  size_t n = bytes.size();
  size_t whole = n - n % 8;
  // Goes through unsigned char because a sign-extended 0xFF would set the higher bits too.
  auto byte = [&](size_t i) { return static_cast<uint64_t>(static_cast<unsigned char>(bytes[i])); };
  for (size_t i = 0; i < whole; i += 8) {
    uint64_t m = 0;
    for (int j = 0; j < 8; ++j) m |= byte(i + j) << (8 * j);
    s.compress(m);
  }
  // The final block holds the length in its top byte and the 0 to 7 leftover bytes below: "abc"
  // with its end mark has 4 bytes and gives 0x04000000ff636261.
  uint64_t last = static_cast<uint64_t>(n & 0xff) << 56;
  for (size_t j = 0; whole + j < n; ++j) last |= byte(whole + j) << (8 * j);
  s.compress(last);
  s.v2 ^= 0xff;
  for (int i = 0; i < 3; ++i) s.round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

}  // namespace

std::string app_icon_key(std::string_view source) {
  std::string bytes(source);
  bytes.push_back(static_cast<char>(0xFF));  // the end mark of a hashed string
  return fmt::format("{:x}", siphash13_zero_key(bytes));
}

}  // namespace vantory::commands::app_usage
