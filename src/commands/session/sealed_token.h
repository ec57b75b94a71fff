#pragma once
// Sealing the refresh token with the session key kept in the keyring.
//
//   key    32 random bytes, kept in the keyring as base64 text
//   sealed nonce (24 random bytes) | XChaCha20-Poly1305 ciphertext | tag (16)
//
// The fixed purpose text is the associated data, so bytes sealed for another
// purpose with the same key do not open as a token.
#include <optional>
#include <string>
#include <string_view>

namespace vantory::commands::session {

inline constexpr size_t kSessionKeyBytes = 32;

// Overwrites the text's bytes before it is let go.
void wipe(std::string& secret);

std::string new_session_key();
std::string encode_session_key(std::string_view key);
// nullopt when the text is not base64 of exactly kSessionKeyBytes bytes.
std::optional<std::string> decode_session_key(std::string_view text);

std::string seal_token(std::string_view key, std::string_view token);
// nullopt when the bytes are too short, were changed, or were sealed with
// another key.
std::optional<std::string> open_token(std::string_view key, std::string_view sealed);

}  // namespace vantory::commands::session
