#pragma once
// The stored sign-in session: the refresh token, sealed with a key that only
// the desktop keyring holds, in the one session file. The token never goes to
// disk in the clear and is never logged. With no keyring reachable nothing is
// stored, and the user signs in again after the next start.
//
// Failures throw ipc::ErrorText with the session commands' texts.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/secret_store.h"

namespace vantory::commands::session {

// The keyring item that holds the session key.
inline constexpr std::string_view kSessionKeyItem = "session-key";

// `token` is already trimmed and not empty.
void store_refresh_token(platform::SecretStore& keyring, const std::filesystem::path& file, std::string_view token);
// nullopt when no session is stored (no file, or an empty one, which is removed).
std::optional<std::string> load_refresh_token(platform::SecretStore& keyring, const std::filesystem::path& file);
// A file that is already gone counts as cleared.
void clear_refresh_token(const std::filesystem::path& file);

}  // namespace vantory::commands::session
