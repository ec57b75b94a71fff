#pragma once
// The one file of the stored sign-in session:
//   <base folder>/Vantory/Auth/supabase-refresh-token.beta.dpapi
// The Auth folder is private to the user (0700) and the file is 0600. A new
// content is written beside it under a temporary name, flushed to disk and
// renamed over it, so a crash leaves either the old or the new file.
// Failures throw ipc::ErrorText with the session commands' texts.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vantory::commands::session {

inline constexpr std::string_view kSessionFileName = "supabase-refresh-token.beta.dpapi";
// Larger files are not read: no session this program wrote is that big.
inline constexpr size_t kSessionFileMaxBytes = 64 * 1024;

// "Could not determine Windows local app data directory" when no base folder is known.
std::filesystem::path refresh_token_path();

// Creates the folder ("session store directory failed: {}") and replaces the
// file ("session store write failed: {}").
void write_session_file(const std::filesystem::path& file, std::string_view bytes);

// nullopt when there is no file. "session store read failed: {}" when it
// cannot be read; a file over the limit reads as "too large" (tested by the caller).
struct SessionFileBytes {
  std::string bytes;
  bool too_large = false;
};
std::optional<SessionFileBytes> read_session_file(const std::filesystem::path& file);

// true when the file was there. "session store clear failed: {}" for every
// failure but a missing file.
bool remove_session_file(const std::filesystem::path& file);

}  // namespace vantory::commands::session
