/*
 * Turns the session key into keyring text and back, and seals and opens the token with libsodium's
 * XChaCha20-Poly1305. The nonce travels at the front of the sealed bytes, so opening needs only
 * the key and those bytes. Bad input to decoding or opening gives nullopt, whereas a key of the
 * wrong size in sealing throws.
 */
#include "commands/session/sealed_token.h"

#include <sodium.h>

#include <stdexcept>

namespace vantory::commands::session {
namespace {

// Changing this text makes every file sealed so far fail to open.
constexpr std::string_view kPurpose = "Vantory Supabase refresh token";
constexpr size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL;

// Ties the header's own constant to libsodium's key size, so the header need not include sodium.h.
static_assert(kSessionKeyBytes == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);

void ready() {
  // A function-local static runs sodium_init once, even with several threads. It returns 1 when
  // the library is already running, so only a negative result is a failure.
  static const int state = sodium_init();
  if (state < 0) throw std::runtime_error("libsodium could not start");
}

const unsigned char* bytes(std::string_view text) { return reinterpret_cast<const unsigned char*>(text.data()); }
unsigned char* bytes(std::string& text) { return reinterpret_cast<unsigned char*>(text.data()); }

}  // namespace

void wipe(std::string& secret) {
  // sodium_memzero is not optimized away as a plain memset could be. It must come before clear,
  // which sets the size to 0.
  sodium_memzero(secret.data(), secret.size());
  secret.clear();
}

std::string new_session_key() {
  ready();
  std::string key(kSessionKeyBytes, '\0');
  crypto_aead_xchacha20poly1305_ietf_keygen(bytes(key));
  return key;
}

std::string encode_session_key(std::string_view key) {
  ready();
  // The length macro counts the terminating NUL: 32 key bytes need 44 characters, so 45 are
  // reserved and 44 kept.
  std::string text(sodium_base64_ENCODED_LEN(key.size(), kBase64), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes(key), key.size(), kBase64);
  text.resize(text.size() - 1);  // the terminating NUL
  return text;
}

std::optional<std::string> decode_session_key(std::string_view text) {
  ready();
  std::string key(kSessionKeyBytes, '\0');
  size_t length = 0;
  const char* end = nullptr;
  // Decoding can succeed and still stop early at a foreign character, so the end pointer must
  // reach the end of the text. The length check catches keys that are too short.
  if (sodium_base642bin(bytes(key), key.size(), text.data(), text.size(), nullptr, &length, &end, kBase64) != 0 ||
      length != kSessionKeyBytes || end != text.data() + text.size()) {
    wipe(key);
    return std::nullopt;
  }
  return key;
}

std::string seal_token(std::string_view key, std::string_view token) {
  ready();
  if (key.size() != kSessionKeyBytes) throw std::invalid_argument("session key has the wrong size");
  // A token of 100 bytes gives 24 + 100 + 16 = 140 sealed bytes.
  std::string sealed(kNonceBytes + token.size() + kTagBytes, '\0');
  unsigned char* nonce = bytes(sealed);
  // Every sealing needs a new nonce, because repeating one under the same key breaks the cipher's
  // protection.
  randombytes_buf(nonce, kNonceBytes);
  unsigned long long written = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(nonce + kNonceBytes, &written, bytes(token), token.size(), bytes(kPurpose),
                                             kPurpose.size(), nullptr, nonce, bytes(key));
  sealed.resize(kNonceBytes + written);
  return sealed;
}

std::optional<std::string> open_token(std::string_view key, std::string_view sealed) {
  ready();
  // The minimum is 40 bytes. Without this check the unsigned subtraction below would wrap around
  // to a huge size.
  if (key.size() != kSessionKeyBytes || sealed.size() < kNonceBytes + kTagBytes) return std::nullopt;
  std::string token(sealed.size() - kNonceBytes - kTagBytes, '\0');
  unsigned long long read = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(bytes(token), &read, nullptr, bytes(sealed) + kNonceBytes,
                                                 sealed.size() - kNonceBytes, bytes(kPurpose), kPurpose.size(),
                                                 bytes(sealed), bytes(key)) != 0) {
    wipe(token);
    return std::nullopt;
  }
  token.resize(read);
  return token;
}

}  // namespace vantory::commands::session
