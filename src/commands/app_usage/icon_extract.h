#pragma once
// Making the PNG file of an application's icon on this desktop.
//
// The application is found among the desktop entries (.desktop files, through
// GIO) by its executable, else by its name; its icon comes from the
// freedesktop icon theme (or the file the entry names), rendered at 48 px as
// 8-bit RGBA. An executable with no entry is tried as an icon name of its own.
#include <filesystem>
#include <optional>
#include <string>

namespace vantory::commands::app_usage {

// Writes `target` (through a temporary file in the same folder, then renamed)
// unless it exists. Returns the failure text ("No icon found", or the
// loader's or writer's message), none on success or when nothing was to do.
std::optional<std::string> write_app_icon_png(const std::filesystem::path& target, const std::string& exe_path,
                                              const std::string& app_name);

// Makes sure the icon file of `icon_key` exists in `icons_dir`: nothing
// without an executable path; a failure is logged as
// "[APP_ICONS] Failed to extract icon: {}" and remembered for the life of the
// process, so the same application is not searched for again on every call.
void extract_app_icon(const std::filesystem::path& icons_dir, const std::string& icon_key,
                      const std::optional<std::string>& exe_path, const std::string& app_name);

}  // namespace vantory::commands::app_usage
