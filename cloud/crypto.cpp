/*
 * Wraps libsodium for random values, digests, MACs, base64url text and password hashes, with
 * std::string results. crypto_init has to succeed before the other functions are used. Password
 * hashing and checking share a small set of slots, which bounds the memory and processor time they
 * take together.
 */
#include "crypto.h"

#include <sodium.h>

#include <semaphore>
#include <stdexcept>
#include <vector>

namespace vantory::cloud {

// sodium_init returns 1 when it has already run, so repeated calls succeed too; -1 is failure.
bool crypto_init() { return sodium_init() >= 0; }

std::string random_uuid() {
  unsigned char b[16];
  randombytes_buf(b, sizeof b);
  // Sets the version 4 and variant bits of a random UUID: 0xab in byte 6 becomes 0x4b, and 0xff in
  // byte 8 becomes 0xbf.
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 16; ++i) {
    // Hyphens before these bytes give the 8-4-4-4-12 grouping.
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += hex[b[i] >> 4];
    out += hex[b[i] & 0x0f];
  }
  return out;
}

// The argument counts random bytes, not characters: 24 bytes give 32 characters.
std::string random_token(size_t bytes) {
  std::string raw(bytes, '\0');
  randombytes_buf(raw.data(), raw.size());
  return base64url_encode(raw);
}

std::string random_digits(int count) {
  std::string out;
  // randombytes_uniform avoids the bias of a plain modulo. The result stays text, so leading zeros
  // survive.
  for (int i = 0; i < count; ++i) out += static_cast<char>('0' + randombytes_uniform(10));
  return out;
}

std::string sha256_hex(std::string_view data) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(data.data()), data.size());
  char hex[crypto_hash_sha256_BYTES * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

std::string sha256_base64url(std::string_view data) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(data.data()), data.size());
  return base64url_encode(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

std::string hmac_sha256(std::string_view key, std::string_view data) {
  crypto_auth_hmacsha256_state state;
  crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(key.data()), key.size());
  crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(data.data()), data.size());
  unsigned char mac[crypto_auth_hmacsha256_BYTES];
  crypto_auth_hmacsha256_final(&state, mac);
  // Returns 32 raw bytes, which may include zeros, hence the explicit length.
  return std::string(reinterpret_cast<const char*>(mac), sizeof mac);
}

std::string base64url_encode(std::string_view bytes) {
  const int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
  std::string out(sodium_base64_encoded_len(bytes.size(), variant), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    variant);
  // The computed length includes a terminating zero, which is cut off here: 3 bytes need a buffer
  // of 5 and leave 4 characters.
  out.resize(std::char_traits<char>::length(out.c_str()));
  return out;
}

std::optional<std::string> base64url_decode(std::string_view text) {
  std::string out(text.size(), '\0');
  size_t length = 0;
  const char* end = nullptr;
  // Given an end pointer, libsodium stops at the first foreign character and still reports
  // success, so the end is compared to refuse trailing text. Decoding shrinks the data, so a
  // buffer of the text's size is enough.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                        &length, &end, sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

namespace {

// Each hash takes 64 MiB and most of a core for a few hundred milliseconds: only this many run at
// once, whoever asks; the rest wait their turn (on their own request threads).
constexpr int kConcurrentHashes = 2;
std::counting_semaphore<kConcurrentHashes> g_hash_slots(kConcurrentHashes);

// The destructor gives the slot back even when hash_password throws. Copying is disabled because a
// copy would release a slot it had not acquired.
struct HashSlot {
  HashSlot() { g_hash_slots.acquire(); }
  ~HashSlot() { g_hash_slots.release(); }
  HashSlot(const HashSlot&) = delete;
  HashSlot& operator=(const HashSlot&) = delete;
};

}  // namespace

std::string hash_password(std::string_view password) {
  HashSlot slot;
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    throw std::runtime_error("out of memory while hashing a password");
  }
  // The string carries its own salt and cost settings, so verify_password needs nothing else.
  return out;
}

bool verify_password(const std::string& hash, std::string_view password) {
  HashSlot slot;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void spend_password_check(std::string_view password) {
  // A hash of a random password nobody knows, made once with the same settings as real ones.
  static const std::string unknown = hash_password(random_token(24));
  // The result is dropped, as the time spent is the purpose. No slot is held here: both calls take
  // their own, and holding one around them could leave threads waiting for each other.
  verify_password(unknown, password);
}

bool equal_constant_time(std::string_view a, std::string_view b) {
  // sodium_memcmp takes a single length, so sizes must match first. Its time does not depend on
  // where the contents differ.
  if (a.size() != b.size()) return false;
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace vantory::cloud
