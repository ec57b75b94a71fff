#pragma once
// The program icon, drawn in code so it is always part of the executable:
// the default window icon and, written once as a PNG, the tray icon.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <filesystem>
#include <optional>

namespace vantory::shell {

// nullptr when it cannot be made.
GdkPixbuf* make_program_icon(int size);
// Writes the icon as `<folder>/<name>.png`; nullopt on failure.
std::optional<std::filesystem::path> write_program_icon(const std::filesystem::path& folder, const char* name);

}  // namespace vantory::shell
