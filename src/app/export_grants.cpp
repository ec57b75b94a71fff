#include "app/export_grants.h"

namespace vantory {

void ExportGrants::grant(const std::filesystem::path& path) {
  std::lock_guard lock(mutex_);
  paths_.insert(path.lexically_normal());
}

bool ExportGrants::granted(const std::filesystem::path& path) const {
  std::lock_guard lock(mutex_);
  return paths_.count(path.lexically_normal()) == 1;
}

}  // namespace vantory
