/*
 * Keeps the refresh token between starts by joining three parts: the keyring that holds the key,
 * the sealing functions and the session file. Storing finds or makes the key, seals the token and
 * replaces the file; loading runs the same path backwards and never makes a key. A missing or
 * empty file means no session, while any other obstacle is thrown as an error text.
 */
#include "commands/session/refresh_token.h"

#include <fmt/format.h>

#include <mutex>

#include "app/log.h"
#include "app/utf8_text.h"
#include "commands/session/sealed_token.h"
#include "commands/session/session_file.h"
#include "ipc/call.h"

namespace vantory::commands::session {
namespace {

constexpr std::string_view kSessionKeyLabel = "Vantory session key";

// Two first stores at once must not each make a key and leave a file sealed
// with the key that lost.
std::mutex key_mutex;

[[noreturn]] void protect_failed(std::string_view why) {
  throw ipc::ErrorText{fmt::format("Windows DPAPI protect failed: {}", why)};
}

[[noreturn]] void unprotect_failed(std::string_view why) {
  throw ipc::ErrorText{fmt::format("Windows DPAPI unprotect failed: {}", why)};
}

std::string key_for_sealing(platform::SecretStore& keyring) {
  // Held from the lookup to the store, so a second caller finds the key the first one saved.
  std::lock_guard lock(key_mutex);
  if (auto text = keyring.lookup(kSessionKeyItem)) {
    auto key = decode_session_key(*text);
    wipe(*text);
    if (key) return *key;
    // Falls through to making a new key. A file sealed with the damaged key can't be opened any
    // more, but the caller is about to replace it.
    log::error("[AUTH_SESSION] The session key in the keyring is damaged; a new one replaces it");
  }
  std::string key = new_session_key();
  std::string text = encode_session_key(key);
  // The key is returned only once the keyring has accepted it; otherwise a file could be sealed
  // with a key nobody can look up again.
  try {
    keyring.store(kSessionKeyItem, kSessionKeyLabel, text);
  } catch (...) {
    wipe(text);
    wipe(key);
    throw;
  }
  wipe(text);
  return key;
}

}  // namespace

void store_refresh_token(platform::SecretStore& keyring, const std::filesystem::path& file, std::string_view token) {
  std::string key;
  try {
    key = key_for_sealing(keyring);
  } catch (const platform::SecretStoreUnavailable& error) {
    log::error(
        "[AUTH_SESSION] No keyring reachable ({}); the sign-in session is not stored, so the next start signs in again",
        error.what());
    protect_failed(fmt::format("Secret Service unavailable: {}", error.what()));
  }
  std::string sealed = seal_token(key, token);
  wipe(key);
  write_session_file(file, sealed);
}

std::optional<std::string> load_refresh_token(platform::SecretStore& keyring, const std::filesystem::path& file) {
  auto content = read_session_file(file);
  if (!content) return std::nullopt;
  // A file over the limit also arrives with empty bytes, so the flag must be tested too, or it
  // would be deleted here as an empty one.
  if (content->bytes.empty() && !content->too_large) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    return std::nullopt;
  }
  if (content->too_large) unprotect_failed("the session file is damaged");
  std::optional<std::string> key_text;
  try {
    key_text = keyring.lookup(kSessionKeyItem);
  } catch (const platform::SecretStoreUnavailable& error) {
    // The file stays in place, so a later load can still open it once the keyring answers.
    log::error("[AUTH_SESSION] No keyring reachable ({}); the stored sign-in session cannot be opened", error.what());
    unprotect_failed(fmt::format("Secret Service unavailable: {}", error.what()));
  }
  if (!key_text) unprotect_failed("the keyring holds no session key");
  auto key = decode_session_key(*key_text);
  wipe(*key_text);
  if (!key) unprotect_failed("the session key in the keyring is damaged");
  auto token = open_token(*key, content->bytes);
  wipe(*key);
  if (!token) unprotect_failed("the session file is damaged or was sealed with another key");
  // The token becomes a JSON string in the command's answer, and JSON text must be valid UTF-8.
  if (!is_valid_utf8(*token)) {
    wipe(*token);
    throw ipc::ErrorText{"session token utf8 decode failed: invalid utf-8 sequence"};
  }
  return token;
}

// The session key stays in the keyring, ready for the next store.
void clear_refresh_token(const std::filesystem::path& file) { (void)remove_session_file(file); }

}  // namespace vantory::commands::session
