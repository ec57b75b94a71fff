#pragma once
// What the two custom schemes answer, as plain values: the shell hands the
// result to WebKit, tests look at it directly.
//   app://localhost/<path>          the embedded interface (index.html for "/")
//   vantory-icon://localhost/<name> a file of the active profile's app_icons folder
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/embedded.h"

namespace vantory::shell {

inline constexpr std::string_view kAppScheme = "app";
inline constexpr std::string_view kIconScheme = "vantory-icon";
inline constexpr std::string_view kAppOrigin = "app://localhost";

struct AssetResponse {
  int32_t status = 200;
  std::string mime;
  std::string body;
};

// The MIME type for a file name's extension ("application/octet-stream" otherwise).
std::string_view mime_type_for(std::string_view path);

// Serves a request path (as "/assets/x.js", query already removed) from the
// embedded files: 404 for a missing file or a path that leaves the root,
// 500 for damaged data.
AssetResponse serve_embedded(std::span<const embedded::EmbeddedFile> files, std::string_view request_path);

// The file that an icon request may read: a plain file name inside `folder`,
// nothing else (no separators, no "..", no hidden files, no links out).
std::optional<std::filesystem::path> icon_file_for(const std::filesystem::path& folder, std::string_view request_path);

// Decodes %XX escapes; nullopt for a malformed escape or an encoded NUL.
std::optional<std::string> percent_decode(std::string_view text);

}  // namespace vantory::shell
