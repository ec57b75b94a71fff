/*
 * Compares the chosen name's extension with the filter's list and appends the first listed one if
 * none matches; separately picks a starting folder from the user's directories known to GLib.
 */
#include "shell/save_path.h"

#include <glib.h>

#include <algorithm>
#include <cctype>

namespace vantory::shell {
namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

std::string with_filter_extension(const std::string& chosen, const std::vector<std::string>& extensions) {
  if (chosen.empty() || extensions.empty()) return chosen;
  std::string ext = std::filesystem::path(chosen).extension().string();
  if (!ext.empty()) {
    std::string bare = lower(ext.substr(1));
    for (const std::string& e : extensions) {
      if (lower(e) == bare) return chosen;
    }
  }
  // A wildcard filter accepts any name as it is.
  if (extensions.front().empty() || extensions.front() == "*") return chosen;
  // Appends rather than replaces, so "report.v2" with "pdf" first becomes "report.v2.pdf".
  return chosen + "." + extensions.front();
}

std::filesystem::path default_save_folder() {
  const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  std::error_code ec;
  // With the error code, a folder that cannot be checked counts as absent instead of throwing.
  if (downloads && std::filesystem::is_directory(downloads, ec)) return downloads;
  return g_get_home_dir();
}

}  // namespace vantory::shell
