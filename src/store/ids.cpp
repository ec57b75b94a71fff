/*
 * Draws 16 bytes from getrandom for each UUID, sets the version and variant bits and writes the
 * bytes as hex.
 */
#include "store/ids.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "app/app_error.h"

namespace vantory::store {

std::string new_uuid_v4() {
  std::array<uint8_t, 16> bytes{};
  size_t filled = 0;
  while (filled < bytes.size()) {
    // The call may be interrupted or return fewer bytes than asked, so the loop goes on from
    // `filled`.
    ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw AppError::from_errno(errno);
    }
    filled += static_cast<size_t>(got);
  }
  // The masks keep the low random bits: 0xab becomes 0x4b here, and 0xff becomes 0xbf below.
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 0x0f];
  }
  return out;
}

std::string new_device_id() {
  std::string first = new_uuid_v4();
  return first + "-" + new_uuid_v4();
}

}  // namespace vantory::store
