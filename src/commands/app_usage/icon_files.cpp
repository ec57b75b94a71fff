/*
 * Names the active profile's icon files and turns a requested path into a servable one, looking up
 * the profile's folder anew for each request and comparing folders only once links are resolved.
 */
#include "commands/app_usage/icon_files.h"

#include <string>
#include <system_error>

#include "store/identity.h"
#include "store/locations.h"

namespace vantory::commands::app_usage {

namespace fs = std::filesystem;

fs::path app_icons_dir() {
  std::string owner = store::profile_folder_key(store::resolve_active_identity());
  return store::profile_storage_dir(owner, std::string("app_icons"));
}

fs::path icon_file_path(const fs::path& icons_dir, std::string_view icon_key) {
  return icons_dir / (std::string(icon_key) + ".png");
}

std::optional<fs::path> resolve_icon_request(const fs::path& icons_dir, std::string_view requested) {
  // System calls end a path at a NUL, so they would open another name than the one checked here.
  if (requested.empty() || requested.find('\0') != std::string_view::npos) return std::nullopt;
  fs::path request{std::string(requested)};
  // Whole parts are compared: "a..b.png" passes, "x/../b.png" does not.
  for (const auto& part : request) {
    if (part == "..") return std::nullopt;
  }
  std::error_code ec;
  fs::path folder = fs::canonical(icons_dir, ec);
  if (ec) return std::nullopt;
  fs::path target = fs::canonical(request.is_absolute() ? request : folder / request, ec);
  if (ec) return std::nullopt;
  // A file one level down, such as "sub/a.png", has "sub" as its parent and is refused.
  if (target.parent_path() != folder) return std::nullopt;
  if (!fs::is_regular_file(target, ec) || ec) return std::nullopt;
  return target;
}

std::optional<fs::path> resolve_app_icon_request(std::string_view requested) {
  fs::path folder;
  try {
    folder = app_icons_dir();
  } catch (const AppError&) {
    return std::nullopt;
  }
  return resolve_icon_request(folder, requested);
}

}  // namespace vantory::commands::app_usage
