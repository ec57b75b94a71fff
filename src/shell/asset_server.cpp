/*
 * Turns a request path into the bytes of an embedded file or into the path of an icon on disk.
 * Both entry points percent-decode the path once, strip its leading slashes and only then judge
 * it, so an escaped dot or separator is judged as the character it stands for. Refusals come back
 * as plain values, a 404 response or nullopt, and nothing is kept between calls.
 */
#include "shell/asset_server.h"

#include <array>
#include <utility>

namespace vantory::shell {
namespace {

// Keys keep their dot and are lower case, because the lookup compares them whole with a
// lower-cased extension. The array's size must grow with its rows, or an added one does not
// compile.
constexpr std::array<std::pair<std::string_view, std::string_view>, 18> kMimeTypes{{
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".gif", "image/gif"},
    {".webp", "image/webp"},
    {".ico", "image/x-icon"},
    {".woff", "font/woff"},
    {".woff2", "font/woff2"},
    {".ttf", "font/ttf"},
    {".wav", "audio/wav"},
    {".mp3", "audio/mpeg"},
    {".txt", "text/plain; charset=utf-8"},
}};

// Gives -1 for a character that is no hex digit; percent_decode tests for that before it combines
// the two digits.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

AssetResponse not_found() { return {404, "text/plain; charset=utf-8", "Not found"}; }

// "a/b/c.js" is fine; empty segments, "." and ".." are not.
bool is_clean_relative(std::string_view path) {
  if (path.empty()) return false;
  size_t start = 0;
  // The "<=" allows one more pass after a trailing slash: for "a/" start becomes 2, equal to the
  // size, and the empty last segment is refused.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view segment = path.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == ".." || segment.find('\\') != std::string_view::npos) {
      return false;
    }
    start = end + 1;
  }
  return true;
}

}  // namespace

std::string_view mime_type_for(std::string_view path) {
  // Only the last segment is searched, so a dot in a folder name does not count: "v1.2/readme" has
  // no extension and gets the generic type.
  size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) {
    std::string ext(name.substr(dot));
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (const auto& [suffix, mime] : kMimeTypes) {
      if (ext == suffix) return mime;
    }
  }
  return "application/octet-stream";
}

std::optional<std::string> percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    // Both digits must be present: "%4" at the end of the text has i + 2 equal to the size and is
    // refused.
    if (i + 2 >= text.size()) return std::nullopt;
    int hi = hex_value(text[i + 1]);
    int lo = hex_value(text[i + 2]);
    if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return std::nullopt;
    // "%2F" gives 2 * 16 + 15 = 47, the slash. Output is not decoded again, so "%252F" ends as the
    // text "%2F".
    out.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return out;
}

AssetResponse serve_embedded(std::span<const embedded::EmbeddedFile> files, std::string_view request_path) {
  auto decoded = percent_decode(request_path);
  if (!decoded) return not_found();
  // A view into decoded, which must stay alive and unchanged while path is used.
  std::string_view path = *decoded;
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  std::string relative = path.empty() ? std::string("index.html") : std::string(path);
  if (!is_clean_relative(relative)) return not_found();
  const embedded::EmbeddedFile* file = embedded::find(files, relative);
  if (!file) return not_found();
  auto body = embedded::contents(*file);
  if (!body) return {500, "text/plain; charset=utf-8", "Damaged embedded file"};
  return {200, std::string(mime_type_for(relative)), std::move(*body)};
}

std::optional<std::filesystem::path> icon_file_for(const std::filesystem::path& folder, std::string_view request_path) {
  auto decoded = percent_decode(request_path);
  if (!decoded) return std::nullopt;
  std::string_view name = *decoded;
  while (!name.empty() && name.front() == '/') name.remove_prefix(1);
  if (name.empty() || name.front() == '.' || name.find('/') != std::string_view::npos ||
      name.find('\\') != std::string_view::npos) {
    return std::nullopt;
  }
  std::error_code ec;
  // Resolving the folder's own links too makes the parent comparison below hold when the folder is
  // itself reached through a link. A folder that does not exist fails here.
  std::filesystem::path root = std::filesystem::canonical(folder, ec);
  if (ec) return std::nullopt;
  std::filesystem::path candidate = std::filesystem::canonical(root / std::string(name), ec);
  // A link that points out of the folder is refused like any other escape.
  if (ec || candidate.parent_path() != root || !std::filesystem::is_regular_file(candidate, ec)) {
    return std::nullopt;
  }
  return candidate;
}

}  // namespace vantory::shell
