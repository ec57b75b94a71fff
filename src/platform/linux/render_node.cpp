#include "platform/render_node.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace vantory::platform {

bool render_node_present(const std::string& dri_folder) {
  std::error_code error;
  std::filesystem::directory_iterator it(dri_folder, error);
  if (error) return false;
  for (const auto& entry : it) {
    std::string name = entry.path().filename().string();
    std::string_view prefix = "renderD";
    if (name.size() > prefix.size() && name.starts_with(prefix) &&
        name.find_first_not_of("0123456789", prefix.size()) == std::string::npos)
      return true;
  }
  return false;
}

}  // namespace vantory::platform
