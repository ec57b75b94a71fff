#pragma once
// The profile's folder of application icon files and the files in it.
//
//   <profile storage folder>/app_icons/<icon key>.png
#include <filesystem>
#include <optional>
#include <string_view>

namespace vantory::commands::app_usage {

// The active profile's icon folder, created when missing. Fails with the
// AppError of the profile storage folder.
std::filesystem::path app_icons_dir();

// The file of one icon key in a folder.
std::filesystem::path icon_file_path(const std::filesystem::path& icons_dir, std::string_view icon_key);

// What the shell's icon scheme may serve for a requested path (absolute, or
// relative to the folder): a regular file directly inside `icons_dir` after
// every symbolic link is resolved. None for an empty request, a request with
// a ".." part, a missing file, or anything that resolves outside the folder.
std::optional<std::filesystem::path> resolve_icon_request(const std::filesystem::path& icons_dir,
                                                          std::string_view requested);
// The same against the active profile's icon folder; none when it is unknown.
std::optional<std::filesystem::path> resolve_app_icon_request(std::string_view requested);

}  // namespace vantory::commands::app_usage
