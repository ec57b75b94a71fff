/*
 * Turns environment variables, profile keys and storage kinds into paths, creating folders where
 * the returned path has to exist. A profile key and a storage kind each become a single folder
 * name, in different ways: a key that cannot be one is refused, while a kind is rewritten by
 * storage_folder_name and refused only for its length.
 */
#include "store/locations.h"

#include <fmt/format.h>

#include <cstdlib>
#include <system_error>

#include "app/app_error.h"
#include "store/white_space.h"

namespace vantory::store {
namespace fs = std::filesystem;

std::optional<fs::path> base_folder() {
  if (const char* local = std::getenv("LOCALAPPDATA")) return fs::path(local);
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg);
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local" / "share";
  return std::nullopt;
}

namespace {

void create_folder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) throw AppError::io(ec.message());
}

// Spelled-out ASCII ranges, because isalnum depends on the locale and is undefined for negative
// char values.
bool kept_in_folder_name(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// The profile key names one folder: it may not climb out of "profiles".
fs::path key_component(std::string_view key) {
  // Appending an absolute path with / would replace everything before it, and ".." would climb, so
  // the key is checked before it becomes a path.
  if (!can_name_profile_folder(key)) throw AppError::internal(fmt::format("Invalid profile key: {}", key));
  return fs::path(std::string(key));
}

}  // namespace

bool can_name_profile_folder(std::string_view key) {
  if (key.empty() || key == "." || key == ".." || key.size() > kMaxFolderNameBytes) return false;
  for (char c : key) {
    // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass for a control
    // character; the cast keeps such keys valid.
    auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f) return false;
  }
  return true;
}

fs::path data_dir() {
  auto base = base_folder();
  if (!base) throw AppError::io("Could not determine app data directory");
  fs::path folder = *base / kDataFolderName;
  create_folder(folder);
  return folder;
}

fs::path root_db_path() { return data_dir() / kRootDbFileName; }

fs::path profile_database_path(const fs::path& root_db, std::string_view profile_key) {
  if (!root_db.has_parent_path()) throw AppError::internal("Database path has no parent");
  return root_db.parent_path() / "profiles" / key_component(profile_key) / kProfileDbFileName;
}

fs::path profile_dir(std::string_view owner_id) {
  fs::path folder = data_dir() / "profiles" / key_component(owner_id);
  create_folder(folder);
  return folder;
}

std::optional<std::string> storage_folder_name(const std::optional<std::string>& kind) {
  if (!kind) return std::nullopt;
  std::string trimmed(trim_white_space(*kind));
  if (trimmed.empty()) return std::nullopt;
  // " my notes/é " becomes "my_notes__": the outer blanks go, and the space, the slash and the é
  // give one '_' each. Different kinds can share a folder: "a b" and "a/b" both give "a_b".
  std::string name;
  for (size_t i = 0; i < trimmed.size(); ++i) {
    auto byte = static_cast<unsigned char>(trimmed[i]);
    if ((byte & 0xC0) == 0x80) continue;  // continuation byte of a character already replaced
    name += kept_in_folder_name(trimmed[i]) ? trimmed[i] : '_';
  }
  // This also holds for an empty name, left when the text has nothing but continuation bytes.
  if (name.find_first_not_of('_') == std::string::npos) return std::string("files");
  return name;
}

fs::path profile_storage_dir(std::string_view owner_id, const std::optional<std::string>& kind) {
  fs::path folder;
  try {
    folder = data_dir();
  } catch (const AppError& error) {
    throw AppError::internal(fmt::format("Failed to get database config: {}", error.inner()));
  }
  folder = folder / "profiles" / key_component(owner_id);
  if (auto name = storage_folder_name(kind)) {
    // The kind comes from the caller: a name no folder can carry is its error, not the store's.
    if (name->size() > kMaxFolderNameBytes) {
      // The name is plain ASCII by now, so its bytes and characters are the same count. The throw
      // comes before this call creates anything below the data folder.
      throw AppError::validation(
          fmt::format("Storage kind is too long for a folder name (at most {} characters)", kMaxFolderNameBytes));
    }
    folder /= *name;
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) throw AppError::internal(fmt::format("Failed to create profile storage dir: {}", ec.message()));
  return folder;
}

}  // namespace vantory::store
