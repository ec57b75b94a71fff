#pragma once
// Where the store's files live. Nothing is cached: every call reads the
// environment again, so tests can point LOCALAPPDATA at a temporary folder.
//
//   data_dir()                       <base>/Vantory, created on the way
//   root_db_path()                   <data_dir>/vantory.db
//   profile_database_path(root, key) <root's folder>/profiles/<key>/data.db
//   profile_dir(owner_id)            <data_dir>/profiles/<owner_id>, created
//   profile_storage_dir(owner, kind) <profile_dir>/<cleaned kind>, created
//
// The base folder is LOCALAPPDATA when set, else XDG_DATA_HOME, else
// $HOME/.local/share.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vantory::store {

inline constexpr std::string_view kDataFolderName = "Vantory";
inline constexpr std::string_view kRootDbFileName = "vantory.db";
inline constexpr std::string_view kProfileDbFileName = "data.db";
inline constexpr std::string_view kPreCanonicalBackupName = "vantory.db.pre-canonical.bak";
// The longest file name the file systems the store runs on take.
inline constexpr size_t kMaxFolderNameBytes = 255;

// Whether a profile key can name its one folder under "profiles": not empty,
// not "." or "..", no path separator or control character, at most
// kMaxFolderNameBytes bytes.
bool can_name_profile_folder(std::string_view key);

// The base folder (LOCALAPPDATA, XDG_DATA_HOME, $HOME/.local/share), nullopt
// when none is known. Creates nothing.
std::optional<std::filesystem::path> base_folder();
// The data folder, created with its parents. AppError::Io "Could not determine
// app data directory" when no base folder is known; the file system's error
// (as AppError::Io) when the folder cannot be created.
std::filesystem::path data_dir();
// The root database path (creates the data folder, as data_dir does).
std::filesystem::path root_db_path();
// "profiles"/key/"data.db" beside the given root database file. Creates
// nothing. Internal "Database path has no parent" for a bare file name.
std::filesystem::path profile_database_path(const std::filesystem::path& root_db, std::string_view profile_key);
// The folder of one profile under the data folder, created.
std::filesystem::path profile_dir(std::string_view owner_id);
// A storage kind cleaned into one folder name: ASCII letters, digits, '-' and
// '_' stay, every other character (counted once) becomes '_'; a name of only
// '_' becomes "files". nullopt for an absent or blank kind.
std::optional<std::string> storage_folder_name(const std::optional<std::string>& kind);
// The profile folder, or its storage subfolder for `kind`, created with its
// parents. Internal "Failed to get database config: {}" when the data folder
// is unknown, Validation when the cleaned kind is longer than a folder name
// can be, Internal "Failed to create profile storage dir: {}" when the folder
// cannot be made.
std::filesystem::path profile_storage_dir(std::string_view owner_id, const std::optional<std::string>& kind);

}  // namespace vantory::store
